#include "application/services/recording_service/active_recording.hpp"

#include "application/services/recording_service/context.hpp"
#include "audio/recorder.hpp"
#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"

namespace talvora::recording_service {
namespace {

using namespace std::chrono_literals;
using Client = Shared<network::WebSocketClient>;

constexpr std::size_t kPipelineCapacity = 32;
// Sending waits for as long as the link is stalled, which a dictation must not.
constexpr auto kStartMessageLimit = 5s;
constexpr auto kLastAudioLimit = 2s;

Task<> watch_health(Dictation dictation, audio::HealthChannel::Receiver events) {
  for (;;) {
    const auto event = co_await events.pop();
    if (!event) co_return;
    if (const auto* failed = std::get_if<audio::health::Failed>(&*event)) {
      co_await dictation.fail(failed->message);
    } else if (std::holds_alternative<audio::health::Ended>(*event)) {
      co_await dictation.fail("录音线程已意外退出");
    }
  }
}

Task<> send_start(Client client, protocol::RecordingContext context,
                  runtime::Oneshot<bool> answer) {
  const bool queued = co_await client->start_recording(context);
  answer.set(queued);
}

Task<> send_stop(Client client) { co_await client->stop_recording(); }

}  // namespace

ActiveRecording::ActiveRecording(AppState state, Dictation dictation, runtime::Instant began_at,
                                 runtime::AsyncGuard<std::monostate> turn)
    : state_(std::move(state)),
      dictation_(std::move(dictation)),
      began_at_(began_at),
      turn_(std::move(turn)) {}

Task<Result<OpenedMicrophone>> ActiveRecording::open_microphone() {
  const auto open = [&]() -> Result<OpenedMicrophone> {
    const auto recorder = state_.audio_recorder->lock();
    auto channels = recorder->start_recording();
    if (!channels) return fail(channels.error());
    format_ = recorder->config();
    first_samples_ = channels->first_samples;
    runtime::spawn(watch_health(dictation_, std::move(channels->health_rx)));
    pipeline_.emplace(audio::AudioPipeline::spawn_from_recorder(std::move(channels->audio_rx),
                                                                kPipelineCapacity));
    return OpenedMicrophone{recorder->get_actual_device_name(), recorder->used_fallback_device()};
  };
  const auto microphone = co_await runtime::blocking(open);
  co_await set_active(microphone.has_value());
  co_return microphone;
}

Task<Client> ActiveRecording::live_client() const {
  auto slot = co_await state_.websocket_client->lock();
  Client client = *slot;
  slot.unlock();
  if (client && client->connected()) co_return client;

  // A link that has just ended is opened anew at once; the attempt under way holds this lock.
  const auto no_attempt = co_await state_.connect_lock->lock();
  const auto held = co_await state_.websocket_client->lock();
  co_return *held;
}

Task<Result<>> ActiveRecording::start_streaming() {
  auto context = build_recording_context(state_, format_);
  const Client client = co_await live_client();
  if (!client) co_return fail("录音连接不可用，无法开始会话");

  const runtime::Oneshot<bool> answer;
  runtime::spawn_here(send_start(client, std::move(context), answer));
  const auto queued = co_await answer.wait_for(kStartMessageLimit);
  if (queued != true) co_return fail("启动录音会话失败，无法发送开始请求");

  link_ = {state_.websocket_client, client};
  forwarding_ = spawn_forwarder(dictation_, link_, std::move(*pipeline_),
                                {began_at_, std::move(first_samples_)});
  co_return Result<>();
}

Task<bool> ActiveRecording::finish() {
  co_await close_microphone();
  co_await forwarding_.ended.wait_for(kLastAudioLimit);
  *forwarding_.cancelled = true;

  const Client client = co_await link_.client();
  // Not awaited, but in line behind the audio and ahead of the next recording's start.
  if (client) runtime::spawn_here(send_stop(client));
  turn_.unlock();
  co_return client != nullptr;
}

Task<> ActiveRecording::abort() {
  *forwarding_.cancelled = true;
  co_await close_microphone();
  turn_.unlock();
}

Task<> ActiveRecording::close_microphone() {
  co_await runtime::blocking([&] { state_.audio_recorder->lock()->stop_recording(); });
  co_await set_active(false);
}

Task<> ActiveRecording::set_active(bool active) {
  const auto flag = co_await state_.recording_active->lock();
  *flag = active;
}

}  // namespace talvora::recording_service
