#include <benchmark/benchmark.h>

#include <algorithm>

#include "latencies.hpp"
#include "support/audio.hpp"
#include "support/speaker.hpp"

namespace talvora {
namespace {

using namespace std::chrono_literals;

// flite's voice slt says these in 3.0 s and 9.8 s.
constexpr const char* kThreeSeconds = "the quick brown fox jumps over the lazy dog";
constexpr const char* kTenSeconds =
    "please call me back as soon as possible because the meeting starts at ten o'clock and i would "
    "like a cup of coffee before we meet my friend at the station at noon and the weather is nice "
    "today";

std::int64_t time_ns_of(const Json& events, std::string_view marker) {
  const auto found = std::ranges::find_if(events, [&](const Json& event) {
    return event["kind"] == "text" && event["text"].get<std::string>().contains(marker);
  });
  return found == events.end() ? 0 : found->at("time_ns").get<std::int64_t>();
}

/// What a user waits for after the release: from the server's reading "stop_recording" to its
/// sending "ai_complete", for Opus speech streamed in real time. Also the share of the audio's
/// length that the decoder was busy with it.
void stop_to_final_text(benchmark::State& state) {
  const test::LocalServer server;
  const auto packets =
      test::encode_opus(test::clear_speech(state.range() ? kTenSeconds : kThreeSeconds));
  bench::Latencies wait;
  std::vector<double> real_time_factors;
  for (auto _ : state) {
    test::Speaker speaker(server, fmt::format("{}@example.com", real_time_factors.size()));
    speaker.start("opus");
    speaker.send(packets, true);
    speaker.stop();
    if (speaker.outcome().first != "ai_complete") state.SkipWithError("no final text");

    const Json record = speaker.record();
    wait.add((time_ns_of(record["sent"], "\"ai_complete\"") -
              time_ns_of(record["received"], "\"stop_recording\"")) *
             1ns);
    const Json& recognised = record["recognised"].at(0);
    real_time_factors.push_back(recognised["busy_seconds"].get<double>() /
                                recognised["audio_seconds"].get<double>());
  }
  wait.report(state, "stop_to_ai_complete");
  std::ranges::sort(real_time_factors);
  state.counters["real_time_factor_median"] = real_time_factors.at(real_time_factors.size() / 2);
  state.counters["audio_s"] = packets.size() * 0.02;
}
BENCHMARK(stop_to_final_text)
    ->ArgName("ten_seconds")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(7)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace talvora
