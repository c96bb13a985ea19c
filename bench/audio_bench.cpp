/*
 * Times the audio path in stages: Opus encoding, sample conversion, the way from a captured frame
 * to the server, a recorder's start and stop, and the listing of devices. Encoding, conversion and
 * listing are timed by the benchmark loop itself. The other two sleep inside their loops, so they
 * take their own steady-clock stamps, collect the differences in Latencies and report them after
 * the loop.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "audio/chunk_encoder.hpp"
#include "audio/conversion.hpp"
#include "audio/input_devices.hpp"
#include "audio/recorder.hpp"
#include "audio/pipeline.hpp"
#include "latencies.hpp"
#include "network/websocket_client.hpp"
#include "settings/app_settings.hpp"
#include "support/audio.hpp"
#include "support/sound_server.hpp"
#include "support/speech.hpp"

namespace talvora::audio {
namespace {

using namespace std::chrono_literals;
using bench::Latencies;
using Clock = std::chrono::steady_clock;

/// A buzz whose pitch wanders, which Opus treats as voiced speech.
class Voice {
 public:
  Voice() {
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      // The added 4 cancels the sine's lowest value of -4, so fmod never sees a negative number
      // and the sawtooth stays within -4000 to 4000.
      samples_[i] = 8000 * (std::fmod(i / 110.0 + 4 * std::sin(i / 900.0) + 4, 1.0) - 0.5);
    }
  }

  // The span points into this object, so it must not outlive the Voice.
  std::span<const std::int16_t> next_frame() {
    // 16,000 samples hold exactly 50 frames of 320, so call 51 starts again at 0 and no frame runs
    // past the end.
    return std::span(samples_).subspan(frames_++ * 320 % samples_.size(), 320);
  }

 private:
  std::array<std::int16_t, 16'000> samples_;
  std::size_t frames_ = 0;
};

/// Speech, frame after frame. Opus codes it as speech; the buzz above it may take for music, which
/// costs much less at some complexities.
void opus_encode_of_a_frame(benchmark::State& state) {
  const auto speech = test::clear_speech("Please send the quarterly report to the finance team");
  // Whole frames only: the rest is left out, so the wrapping index below stays in range.
  const std::size_t frames = speech.size() / 320;
  auto encoder = ChunkEncoder::create({}, ChunkChannel::create(1).sender).value();
  std::size_t frame = 0;
  for (auto _ : state) {
    encoder.process_audio_samples(std::span(speech).subspan(frame++ % frames * 320, 320), 1);
    encoder.hand_over();
  }
}
BENCHMARK(opus_encode_of_a_frame)->Unit(benchmark::kMicrosecond);

template <class Sample>
void conversion_of_20_ms_at_48_khz_stereo(benchmark::State& state) {
  // 960 interleaved pairs are 20 ms at 48 kHz; the factor 3 takes them to 320 mono samples at 16
  // kHz.
  const std::vector<Sample> buffer(2 * 960, 1);
  for (auto _ : state) benchmark::DoNotOptimize(resample(to_mono(std::span(buffer), 2), 3));
}
BENCHMARK(conversion_of_20_ms_at_48_khz_stereo<std::int16_t>)->Unit(benchmark::kMicrosecond);
BENCHMARK(conversion_of_20_ms_at_48_khz_stereo<float>)->Unit(benchmark::kMicrosecond);

// Takes both by value: the coroutine is spawned and runs on after the caller's expression has
// ended.
Task<> forward(AudioPipeline pipeline, std::shared_ptr<network::WebSocketClient> client) {
  while (true) {
    std::optional<Bytes> chunk = co_await pipeline.receiver.pop();
    // An empty result ends the loop.
    if (!chunk) co_return;
    co_await client->send_audio_chunk(std::move(*chunk));
  }
}

/// From the moment the device has delivered a frame until the local server has read it.
void capture_to_frame_on_the_wire(benchmark::State& state) {
  const test::LocalServer server;
  const test::SpeechSide speech(server);
  speech.set_script("{}");
  const settings::AppSettings settings{.server_url = server.url()};
  const auto client = std::make_shared<network::WebSocketClient>(
      network::WebSocketConfig{settings.ws_url() + "/api/ws"});
  // The token is set before the client connects, and the recording is started before any frame is
  // sent.
  client->set_token(server.control("account", {{"email", "ann@example.com"}})["access_token"]);
  runtime::block_on(client->connect()).value();
  runtime::block_on(client->start_recording({}));

  auto chunks = ChunkChannel::create(ChunkChannel::kUnbounded);
  auto encoder = ChunkEncoder::create({}, std::move(chunks.sender)).value();
  runtime::spawn(
      forward(AudioPipeline::spawn_from_recorder(std::move(chunks.receiver), 32), client));
  Voice voice;
  std::vector<Clock::time_point> captured;
  for (auto _ : state) {
    std::this_thread::sleep_for(20ms);
    // Stamped after the sleep, so the pacing is not counted. One stamp per frame makes the index
    // here the sequence number looked up below.
    captured.push_back(Clock::now());
    encoder.process_audio_samples(to_mono(voice.next_frame(), 1), 1);
    encoder.hand_over();
  }

  Latencies wire;
  // Frames may still be under way when the loop ends, so this waits for as many as were captured.
  const test::SpeechRecord record = speech.wait_for("audio", captured.size());
  for (const Json& event : record.json["received"]) {
    if (event["kind"] != "audio") continue;
    // Subtracting is valid only because the server's stamps come from the same monotonic clock.
    const Clock::time_point received(event["time_ns"].get<std::int64_t>() * 1ns);
    wire.add(received - captured.at(event["sequence"]));
  }
  wire.report(state, "wire");
}
BENCHMARK(capture_to_frame_on_the_wire)->Iterations(500)->Unit(benchmark::kMillisecond);

void recording_from_pulseaudio(benchmark::State& state) {
  const test::SoundServer sound;
  // PCM has a fixed size per millisecond, which lets the byte count below stand for time.
  AudioRecorder recorder({.encoding = AudioEncoding::Pcm16Bit});
  Latencies start, first_frame, stop, surplus;
  for (auto _ : state) {
    const auto pressed = Clock::now();
    auto channels = recorder.start_recording().value();
    start.add(Clock::now() - pressed);
    // This chunk is dropped and its bytes go uncounted, which matches measuring the surplus from
    // its arrival.
    runtime::block_on(channels.audio_rx.pop());
    const auto first = Clock::now();
    // Includes up to 50 ms by which the idle null sink works ahead; a real source does not.
    first_frame.add(first - pressed);

    // Stops at a different point of the frame each time.
    std::this_thread::sleep_for(200ms + std::rand() % 20'000 * 1us);
    const auto released = Clock::now();
    recorder.stop_recording();
    stop.add(Clock::now() - released);

    std::size_t bytes = 0;
    for (const AudioChunk& chunk : test::receive_all(channels.audio_rx)) bytes += chunk.data.size();
    // 16,000 samples of 2 bytes a second are 32 bytes per ms: 6,720 bytes make 210 ms, and a stop
    // 205 ms after the first chunk leaves a surplus of 5 ms.
    surplus.add(bytes * 1000us / 32 - (released - first));
  }
  start.report(state, "start");
  first_frame.report(state, "first_frame");
  stop.report(state, "stop");
  // Audio received beyond the moment of the stop; below zero, the end was cut off.
  surplus.report(state, "surplus");
}
BENCHMARK(recording_from_pulseaudio)->Iterations(50)->Unit(benchmark::kMillisecond);

void listing_the_input_devices(benchmark::State& state) {
  const test::SoundServer sound;
  for (auto _ : state) benchmark::DoNotOptimize(recorder::get_input_devices());
}
// Wall time, since waiting on another process does not show in this thread's processor time.
BENCHMARK(listing_the_input_devices)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora::audio
