/*
 * Measures how fast json::parse reads a pretty-printed array of 1,000 history-like records, built
 * once before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "util/json.hpp"

namespace talvora {
namespace {

/// As large as a full history file.
std::string store_sized_text() {
  auto entries = OrderedJson::array();
  for (int i = 0; i < 1000; ++i) {
    // Only the timestamp differs between records, running from 1'790'000'000 to 1'790'000'999.
    entries.push_back({{"id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"},
                       {"transcript", "明天上午十点开会 please bring the quarterly numbers"},
                       {"response_text", "明天上午十点开会。Please bring the quarterly numbers."},
                       {"app_name", "Desktop"},
                       {"timestamp", 1'790'000'000 + i},
                       {"duration_seconds", 4}});
  }
  return json::pretty(entries);
}

void strict_read_of_a_store_file(benchmark::State& state) {
  const std::string text = store_sized_text();
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  // Total bytes over all iterations, from which the library derives a throughput that stays
  // comparable when the text's size changes.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(strict_read_of_a_store_file)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora
