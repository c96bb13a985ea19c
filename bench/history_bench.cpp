/*
 * Times adding one entry to a history that already holds kMaxEntries entries, and computing usage
 * metrics over such a history. Both benchmarks write a history.json into a temporary directory and
 * open the store on it before their timed loops start. The replaced global operator new counts for
 * the whole process, so the add benchmark reports the difference between readings taken before and
 * after its loop.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "history/history.hpp"
#include "support/temp_dir.hpp"

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocated_bytes{0};

}  // namespace

// Counts what the code under test asks of the heap. GCC cannot tell that these pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Relaxed order is enough: the counters are only totals and no other data is published through
  // them.
  allocations.fetch_add(1, std::memory_order_relaxed);
  allocated_bytes.fetch_add(size, std::memory_order_relaxed);
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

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
  // Read after the store is open, so that building and loading the full history is not charged to
  // the adds.
  const std::size_t allocations_before = allocations, bytes_before = allocated_bytes;
  for (auto _ : state) store.add_entry(kText, kText, "Desktop", 4);
  const double adds = static_cast<double>(state.iterations());
  state.counters["allocations_per_add"] = (allocations - allocations_before) / adds;
  state.counters["kB_allocated_per_add"] = (allocated_bytes - bytes_before) / adds / 1024;
}
// Real time, because waiting for the disk uses hardly any CPU time and would otherwise barely
// show.
BENCHMARK(add_to_a_full_history)->Unit(benchmark::kMillisecond)->UseRealTime();

void metrics_of_a_full_history(benchmark::State& state) {
  const test::TempDir dir;
  const auto store = open_full_history(dir);
  for (auto _ : state) benchmark::DoNotOptimize(store.get_usage_metrics());
}
BENCHMARK(metrics_of_a_full_history)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora::history
