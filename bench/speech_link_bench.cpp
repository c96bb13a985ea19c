/*
 * Measures the cost of an audio frame on its way to the speech server: encoding it, decoding it,
 * and carrying it over a WebSocket to a local server. The first two are tight loops over a
 * prepared frame. The third notes a start time for each send, then fetches the server's own read
 * times and subtracts one from the other.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "network/websocket_client.hpp"
#include "runtime/clock.hpp"
#include "runtime/runtime.hpp"
#include "support/speech.hpp"

namespace talvora {
namespace {

using protocol::BinaryMessage;
using protocol::Bytes;
using Microseconds = std::chrono::duration<double, std::micro>;

// 20 ms of audio.
constexpr int kOpusBytes = 60;
// 640 bytes per 20 ms is 32,000 bytes a second, against 3,000 for the Opus size.
constexpr int kPcmBytes = 640;

BinaryMessage audio_frame(std::size_t size) {
  return {protocol::MessageType::AudioChunk, 1, 1'790'000'000, Bytes(size)};
}

void frame_encode(benchmark::State& state) {
  const BinaryMessage frame = audio_frame(state.range());
  for (auto _ : state) benchmark::DoNotOptimize(frame.to_bytes());
}
BENCHMARK(frame_encode)->Arg(kOpusBytes)->Arg(kPcmBytes);

void frame_decode(benchmark::State& state) {
  // Encoded once outside the loop, so only decoding is timed.
  const Bytes bytes = audio_frame(state.range()).to_bytes();
  for (auto _ : state) benchmark::DoNotOptimize(BinaryMessage::from_bytes(bytes));
}
BENCHMARK(frame_decode)->Arg(kOpusBytes)->Arg(kPcmBytes);

/// Answers when it called `send_audio_chunk`, from a task as the dictation does.
Task<runtime::Instant> send_frame(network::WebSocketClient& client) {
  // Taken inside the task, so the time block_on needs to get it running is left out, while
  // building the chunk is included.
  const runtime::Instant start = runtime::now();
  co_await client.send_audio_chunk(Bytes(kOpusBytes));
  co_return start;
}

/// From `send_audio_chunk` until the local server has read the frame, at the pace of speech. Both
/// ends read CLOCK_MONOTONIC; the figures include the server's waking up.
void frame_to_server(benchmark::State& state) {
  const test::LocalServer server;
  const test::SpeechSide speech(server);
  network::WebSocketClient client({speech.url()});
  client.set_token(speech.access_token());
  runtime::block_on(client.connect()).value();

  std::vector<runtime::Instant> sent;
  for (auto _ : state) {
    sent.push_back(runtime::block_on(send_frame(client)));
    // This pause is part of the iteration's own time, which therefore shows at least 20 ms; the
    // latencies are in the counters.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  const Json received = speech.wait_for("audio", sent.size()).json["received"];
  std::vector<Microseconds> latencies;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const std::chrono::nanoseconds read_at(received[i]["time_ns"].get<std::int64_t>());
    // Frame i is paired with send i, which relies on the server listing frames in the order they
    // were sent.
    latencies.push_back(read_at - sent[i].time_since_epoch());
  }
  std::ranges::sort(latencies);
  state.counters["median_us"] = latencies[latencies.size() / 2].count();
  // With 500 sorted latencies the median is at index 250 and this one at 495, leaving four larger
  // values.
  state.counters["p99_us"] = latencies[latencies.size() * 99 / 100].count();
}
BENCHMARK(frame_to_server)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora
