#include "audio/capture_thread.hpp"

#include "audio/chunk_encoder.hpp"
#include "audio/conversion.hpp"
#include "platform/audio_capture/device.hpp"
#include "log/log.hpp"

namespace talvora::audio {
namespace {

using namespace std::chrono_literals;
using audio_capture::Device;

/// Once the start is past, the reader sleeps this long between reads instead of waking for each
/// period of the device, and hands the frames over together: each wake-up of the reader, of the
/// sound server's client thread and of a worker costs more than the work it wakes for. A stop
/// ends the sleep at once and drains the rest, so only the audio on its way to the server comes
/// later, and nothing that the server answers at the end.
constexpr std::chrono::milliseconds kReadPace{100};
/// Until then each period is read as it comes, so that nothing delays the first audio.
constexpr std::chrono::milliseconds kPromptStart{200};

struct Microphone {
  audio_capture::InputStream stream;
  std::size_t channels;
  /// The device's rate over the configured rate.
  double ratio;
};

std::string_view encoding_name(AudioEncoding encoding) {
  return encoding == AudioEncoding::Opus ? "Opus" : "Pcm16Bit";
}

std::optional<Device> choose_device(const std::optional<std::string>& name, CaptureState& state) {
  if (name) {
    if (auto device = Device::find_input(*name)) {
      log::info("Using selected input device: {}", *name);
      return device;
    }
    log::warn("Selected device '{}' not found, falling back to default", *name);
    state.device.lock()->used_fallback = true;
  }
  return Device::default_input();
}

Result<Microphone> open_microphone(const RecorderConfig& config, CaptureState& state) {
  auto device = choose_device(config.device_name, state);
  if (!device) return fail("没有可用的默认输入设备");
  state.device.lock()->actual_name = device->name();
  log::info("Using input device: Ok({:?})", device->name());

  const auto input = device->input_config(config.sample_rate);
  if (!input) return fail("获取输入设备配置失败: {}", input.error());
  log::info("Device supports: StreamConfig {{ channels: {}, sample_rate: {}, sample_format: {} }}",
            input->channels, input->sample_rate, input->sample_format);
  const double ratio = static_cast<double>(input->sample_rate) / config.sample_rate;
  log::info(
      "Using config: {}Hz, {} channel(s), format={}, encoding={}, frame_size={}samples, "
      "resample_ratio={:.2f}",
      input->sample_rate, input->channels, input->sample_format, encoding_name(config.encoding),
      config.frame_size(), ratio);
  if (!is_deliverable(*input)) return fail("不支持的音频采样格式: {}", input->sample_format);

  const std::chrono::milliseconds chunk_duration(config.chunk_duration_ms);
  auto stream = std::move(*device).build_input_stream(*input, chunk_duration);
  if (!stream) return fail("创建输入音频流失败: {}", stream.error());
  if (const auto playing = stream->play(); !playing) {
    return fail("启动输入音频流失败: {}", playing.error());
  }
  return Microphone{std::move(*stream), input->channels, ratio};
}

/// Takes the encoder, so that the chunk channel closes right after the last chunk and the end of
/// the dictation does not wait for the device to close.
void record(Microphone& microphone, ChunkEncoder encoder, const CaptureState& state,
            const HealthChannel::Sender& health) {
  bool heard = false;
  std::vector<std::int16_t> mono;
  const audio_capture::InputStream::DataCallback on_data = [&](audio_capture::Samples samples) {
    if (!std::exchange(heard, true)) state.first_samples->store(runtime::now());
    to_mono(samples, microphone.channels, mono);
    encoder.process_audio_samples(mono, microphone.ratio);
  };
  const auto paced_from = std::chrono::steady_clock::now() + kPromptStart;
  while (state.running) {
    const auto pace = std::chrono::steady_clock::now() < paced_from ? 0ms : kReadPace;
    const auto read = microphone.stream.read(on_data, state.wakeup, pace);
    encoder.hand_over();
    if (!read) {
      const std::string message = "音频流异常: " + read.error();
      log::error("{}", message);
      if (!state.abandoned) health.try_push(health::Failed{message});
      state.running.wait(true);
    }
  }
  microphone.stream.drain(on_data);
  encoder.flush();
}

/// Fails only when the recording does not start.
Result<> capture(const RecorderConfig& config, CaptureState& state, ChunkChannel::Sender chunks,
                 const HealthChannel::Sender& health) {
  auto encoder = ChunkEncoder::create(config, std::move(chunks));
  if (!encoder) {
    log::error("[AudioEncoding] {}", encoder.error());
    return fail(encoder.error());
  }
  auto microphone = open_microphone(config, state);
  if (!microphone) {
    log::error("{}", microphone.error());
    return fail(microphone.error());
  }

  health.try_push(health::Started{true});
  state.started.set_value({});
  log::info("Recording started: {}Hz, encoding={}", config.sample_rate,
            encoding_name(config.encoding));
  record(*microphone, std::move(*encoder), state, health);
  return {};
}

}  // namespace

void run_capture(RecorderConfig config, std::shared_ptr<CaptureState> state,
                 ChunkChannel::Sender chunks, HealthChannel::Sender health) {
  if (auto captured = capture(config, *state, std::move(chunks), health); !captured) {
    health.try_push(health::Failed{captured.error()});
    state->started.set_value(std::move(captured));
    return;
  }
  log::debug("Audio stream dropped, microphone released");
  if (!state->abandoned) health.try_push(health::Ended{});
  log::info("Recording thread ended");
  state->ended.set_value();
}

}  // namespace talvora::audio
