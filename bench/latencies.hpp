#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace talvora::bench {

/// Times whose spread matters more than their mean.
class Latencies {
 public:
  void add(std::chrono::duration<double, std::milli> time) { ms_.push_back(time.count()); }

  /// Adds the counters "<name>_median_ms" and "<name>_p99_ms".
  void report(benchmark::State& state, const std::string& name) {
    std::ranges::sort(ms_);
    state.counters[name + "_median_ms"] = ms_.at(ms_.size() / 2);
    state.counters[name + "_p99_ms"] = ms_.at(ms_.size() * 99 / 100);
  }

 private:
  std::vector<double> ms_;
};

}  // namespace talvora::bench
