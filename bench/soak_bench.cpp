/*
 * Runs many dictations one after another against a single running program and reports how its
 * resource use grows. Each dictation goes through the shortcut, the scripted speech answer and the
 * editor window, and the next starts only after the text has arrived and the panel is gone.
 * Samples read from /proc are collected along the way, and a line fitted through the settled ones
 * gives the growth counters.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "support/desktop.hpp"
#include "support/isolation.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

// A day of dictations through the real program: how its memory, descriptors and threads move.
// SOAK_DICTATIONS sets how many (1,000 by default); a sample is taken every 25.

namespace talvora {
namespace {

using namespace std::chrono_literals;

constexpr int kSampleEvery = 25;
/// Growth is fitted from here on: the first dictations fill caches and the history.
constexpr int kSettledAfter = 100;

struct Sample {
  int dictations = 0;
  double rss_mb = 0;
  double anon_mb = 0;
  double tree_rss_mb = 0;
  int descriptors = 0;
  int threads = 0;
};

/// A field of /proc/<pid>/status, in kB or as a count.
long status_field(pid_t pid, std::string_view name) {
  std::ifstream status(fmt::format("/proc/{}/status", pid));
  for (std::string line; std::getline(status, line);) {
    // The colon rules out longer field names that begin the same way. For "VmRSS:   10240 kB",
    // strtol skips the blanks, stops at " kB" and returns 10240, which sample() turns into 10 MB.
    if (line.starts_with(name) && line[name.size()] == ':') {
      return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    }
  }
  // Also the answer for a process that has ended meanwhile, since its status file no longer opens.
  return 0;
}

int count_descriptors(pid_t pid) {
  const auto fds = std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid));
  return static_cast<int>(std::distance(begin(fds), end(fds)));
}

/// The program and every process below it: the web views' processes.
std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> tree{root};
  // The vector grows while it is walked, so the loop uses an index: push_back may invalidate
  // iterators. Children found in one pass get their own scan of /proc later, which reaches
  // grandchildren too.
  for (std::size_t at = 0; at < tree.size(); ++at) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // A process that vanishes during the scan reads as parent 0, which matches no member of a
      // tree started from a real pid.
      if (status_field(std::stoi(name), "PPid") == tree[at]) tree.push_back(std::stoi(name));
    }
  }
  return tree;
}

Sample sample(pid_t program, int dictations) {
  Sample s{.dictations = dictations,
           .rss_mb = status_field(program, "VmRSS") / 1024.0,
           .anon_mb = status_field(program, "RssAnon") / 1024.0,
           .descriptors = count_descriptors(program),
           .threads = static_cast<int>(status_field(program, "Threads"))};
  // Pages shared between processes count once in each process, so this sum can exceed the memory
  // really in use.
  for (const pid_t pid : process_tree(program)) s.tree_rss_mb += status_field(pid, "VmRSS") / 1024.0;
  return s;
}

/// Least-squares slope of `value` against the number of dictations, per 100 dictations.
template <class Value>
double growth_per_100(const std::vector<Sample>& samples, Value value) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Sample& s : samples) {
    if (s.dictations < kSettledAfter) continue;
    const double x = s.dictations, y = value(s);
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  // One point has no slope. A run of 100 dictations has a single settled sample and so reports 0.
  if (n < 2) return 0;
  // For 50 MB at 100 dictations and 51 MB at 200: n = 2, sx = 300, sy = 101, sxx = 50,000, sxy =
  // 15,200, so the slope is 100 / 10,000 = 0.01 MB per dictation, reported as 1.
  return 100 * (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

void dictate(const test::Desktop& desktop, const test::TextWindow& editor) {
  // Must be read before the shortcut is pressed, as the arrival of text is recognised only by a
  // difference from this.
  const std::string before = editor.text();
  desktop.press_shortcut();
  std::this_thread::sleep_for(250ms);
  desktop.release_shortcut();
  test::wait_until("the text is inserted", [&] { return editor.text() != before; });
  test::wait_until("the panel is hidden", [] { return !test::kRecorderPanel.visible(); });
}

void soak(benchmark::State& state) {
  const char* asked = std::getenv("SOAK_DICTATIONS");
  const int dictations = asked ? std::atoi(asked) : 1000;

  test::isolate_from_desktop();
  const test::Desktop desktop;
  desktop.sign_in();
  const test::TextWindow editor;
  desktop.speech.set_script(R"({"on_stop": [{"ai_complete": "A day of dictations. "}]})");
  const pid_t program = desktop.process.pid();

  // The sample at 0 dictations shows the fresh program; growth_per_100 leaves it out. With the
  // default of 1,000 dictations, 37 of the 41 samples enter the fit, those from 100 to 1,000.
  std::vector<Sample> samples{sample(program, 0)};
  for (auto _ : state) {
    for (int done = 1; done <= dictations; ++done) {
      dictate(desktop, editor);
      if (done % kSampleEvery == 0) {
        samples.push_back(sample(program, done));
        const Sample& s = samples.back();
        std::cerr << fmt::format("{:5} dictations: RSS {:6.1f} MB, anonymous {:6.1f} MB, tree {:6.1f} MB, "
                                 "{} descriptors, {} threads\n",
                                 s.dictations, s.rss_mb, s.anon_mb, s.tree_rss_mb, s.descriptors,
                                 s.threads);
      }
    }
  }

  const auto settled = std::ranges::find_if(samples, [](const Sample& s) {
    return s.dictations >= kSettledAfter;
  });
  state.counters["rss_after_100_mb"] = settled->rss_mb;
  state.counters["rss_end_mb"] = samples.back().rss_mb;
  state.counters["rss_growth_per_100_mb"] = growth_per_100(samples, [](auto& s) { return s.rss_mb; });
  state.counters["anon_growth_per_100_mb"] =
      growth_per_100(samples, [](auto& s) { return s.anon_mb; });
  state.counters["tree_growth_per_100_mb"] =
      growth_per_100(samples, [](auto& s) { return s.tree_rss_mb; });
  state.counters["fd_growth_per_100"] =
      growth_per_100(samples, [](auto& s) { return double(s.descriptors); });
  state.counters["thread_growth_per_100"] =
      growth_per_100(samples, [](auto& s) { return double(s.threads); });
}
// One iteration is the whole soak, so the reported time covers all dictations and the sampling
// between them.
BENCHMARK(soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace talvora
