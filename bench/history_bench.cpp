#include <benchmark/benchmark.h>

#include "history/history.hpp"
#include "support/temp_dir.hpp"

namespace talvora::history {
namespace {

constexpr auto kText = "明天上午十点开会。Please bring the quarterly numbers.";

HistoryStorage open_full_history(const test::TempDir& dir) {
  const std::vector entries(HistoryStorage::kMaxEntries,
                            HistoryEntry{"id", kText, kText, "Desktop", 1'790'000'000, 4});
  dir.write("history.json", json::pretty(json::encode(entries)));
  return HistoryStorage(dir.path());
}

/// What the end of every dictation pays, the write to disk included.
void add_to_a_full_history(benchmark::State& state) {
  const test::TempDir dir;
  auto store = open_full_history(dir);
  for (auto _ : state) store.add_entry(kText, kText, "Desktop", 4);
}
BENCHMARK(add_to_a_full_history)->Unit(benchmark::kMillisecond)->UseRealTime();

void metrics_of_a_full_history(benchmark::State& state) {
  const test::TempDir dir;
  const auto store = open_full_history(dir);
  for (auto _ : state) benchmark::DoNotOptimize(store.get_usage_metrics());
}
BENCHMARK(metrics_of_a_full_history)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora::history
