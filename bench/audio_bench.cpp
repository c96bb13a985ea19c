#include <benchmark/benchmark.h>

#include <cmath>

#include "audio/chunk_encoder.hpp"
#include "audio/conversion.hpp"
#include "audio/input_devices.hpp"
#include "audio/recorder.hpp"
#include "latencies.hpp"
#include "support/audio.hpp"
#include "support/sound_server.hpp"

namespace talvora::audio {
namespace {

using namespace std::chrono_literals;
using bench::Latencies;
using Clock = std::chrono::steady_clock;

/// One second of a buzz whose pitch wanders, which Opus treats as voiced speech.
std::vector<std::int16_t> voice() {
  std::vector<std::int16_t> samples(16'000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 8000 * (std::fmod(i / 110.0 + 4 * std::sin(i / 900.0) + 4, 1.0) - 0.5);
  }
  return samples;
}

void opus_encode_of_a_frame(benchmark::State& state) {
  const auto samples = voice();
  auto encoder = ChunkEncoder::create({}, ChunkChannel::create(1).sender).value();
  std::size_t frame = 0;
  for (auto _ : state) {
    encoder.process_audio_samples(std::span(samples).subspan(frame++ % 50 * 320, 320), 1);
  }
}
BENCHMARK(opus_encode_of_a_frame)->Unit(benchmark::kMicrosecond);

template <class Sample>
void conversion_of_20_ms_at_48_khz_stereo(benchmark::State& state) {
  const std::vector<Sample> buffer(2 * 960, 1);
  for (auto _ : state) benchmark::DoNotOptimize(resample(to_mono(std::span(buffer), 2), 3));
}
BENCHMARK(conversion_of_20_ms_at_48_khz_stereo<std::int16_t>)->Unit(benchmark::kMicrosecond);
BENCHMARK(conversion_of_20_ms_at_48_khz_stereo<float>)->Unit(benchmark::kMicrosecond);

void recording_from_pulseaudio(benchmark::State& state) {
  const test::SoundServer sound;
  AudioRecorder recorder({.encoding = AudioEncoding::Pcm16Bit});
  Latencies start, first_frame, stop, surplus;
  for (auto _ : state) {
    const auto pressed = Clock::now();
    auto channels = recorder.start_recording().value();
    start.add(Clock::now() - pressed);
    runtime::block_on(channels.audio_rx.pop());
    const auto first = Clock::now();
    first_frame.add(first - pressed);

    // Stops at a different point of the frame each time.
    std::this_thread::sleep_for(200ms + std::rand() % 20'000 * 1us);
    const auto released = Clock::now();
    recorder.stop_recording();
    stop.add(Clock::now() - released);

    std::size_t bytes = 0;
    for (const AudioChunk& chunk : test::receive_all(channels.audio_rx)) bytes += chunk.data.size();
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
BENCHMARK(listing_the_input_devices)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora::audio
