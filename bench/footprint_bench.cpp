// What the whole program costs the machine, each figure beside its floor measured in the same run:
// the processor while a recording runs (floor: parecord of the same microphone), the memory of an
// idle program (floors: two bare web views, as WebKit makes them and sharing one process without
// acceleration), the start (floor: the DOM of two bare views) and the bridge (floor: a bare
// script-message echo). Ratios are app / floor; run by bench/table.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "runtime/clock.hpp"
#include "support/desktop.hpp"
#include "support/isolation.hpp"
#include "support/shell_host.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kTwoViews = TALVORA_BINARY_DIR "/bench/two_views";
constexpr auto kSettle = 4s;
constexpr auto kCpuWindow = 8s;

/// Minimum, median and maximum of a few runs.
class Spread {
 public:
  void add(double value) { values_.push_back(value); }
  double median() {
    std::ranges::sort(values_);
    return values_.at(values_.size() / 2);
  }
  void report(benchmark::State& state, const std::string& name) {
    const double middle = median();
    state.counters[name + "_min"] = values_.front();
    state.counters[name + "_med"] = middle;
    state.counters[name + "_max"] = values_.back();
  }

 private:
  std::vector<double> values_;
};

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> parent_of;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (!std::ranges::all_of(name, ::isdigit)) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    parent_of[std::stoi(name)] = parent;
  }
  return parent_of;
}

/// `root` and every process it started, however deep.
std::vector<pid_t> tree(pid_t root) {
  const auto parent_of = parents();
  std::vector<pid_t> found{root};
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (const auto& [pid, parent] : parent_of) {
      if (parent == found[i]) found.push_back(pid);
    }
  }
  return found;
}

/// User and system time so far, in seconds; 0 for a process that has gone.
double cpu_seconds(pid_t pid) {
  std::ifstream stat(fmt::format("/proc/{}/stat", pid));
  std::string line;
  if (!std::getline(stat, line)) return 0;
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; index <= 15 && rest >> field; ++index) {
    if (index >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// What a process of the program's tree is, by the name the kernel keeps for it.
std::string command_of(pid_t pid) {
  std::ifstream comm(fmt::format("/proc/{}/comm", pid));
  std::string name;
  std::getline(comm, name);
  return name;
}

/// Shares of one core, in percent: the whole tree and its parts.
struct CpuShare {
  double tree_percent = 0;
  double root_percent = 0;
  /// WebKit's web and network processes (the kernel cuts their names to 15 characters).
  double web_percent = 0;
  double network_percent = 0;
};

/// The share of one core that `root` and its tree take over the next `window`.
CpuShare cpu_share(pid_t root, Clock::duration window) {
  std::map<pid_t, double> before;
  for (const pid_t pid : tree(root)) before[pid] = cpu_seconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(window);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CpuShare share;
  for (const pid_t pid : tree(root)) {
    const double percent = 100 * (cpu_seconds(pid) - before[pid]) / seconds;
    const std::string command = command_of(pid);
    share.tree_percent += percent;
    if (pid == root) share.root_percent += percent;
    if (command.starts_with("WebKitWebProces")) share.web_percent += percent;
    if (command.starts_with("WebKitNetworkPr")) share.network_percent += percent;
  }
  return share;
}

/// Proportional set size of `root` and its tree, in MB.
double pss_mb(pid_t root) {
  double kb = 0;
  for (const pid_t pid : tree(root)) {
    std::ifstream rollup(fmt::format("/proc/{}/smaps_rollup", pid));
    for (std::string key; rollup >> key;) {
      double value = 0;
      if (key == "Pss:" && rollup >> value) kb += value;
    }
  }
  return kb / 1024;
}

/// BENCH_ROUNDS=N shortens a run for a quick look.
int rounds(int standard) {
  const char* given = std::getenv("BENCH_ROUNDS");
  return given ? std::atoi(given) : standard;
}

double ms_since(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

/// How the program was started before the recordings: signed in through its page in this run,
/// which leaves the settings window on Profile, or already signed in, as on every later day,
/// which opens it on Home.
enum class Start { signing_in, signed_in };

/// A signed-in program with a text field to dictate into, which has the focus; the settings window
/// stays open behind it. `composited` adds xcompmgr.
struct DictationDesktop {
  explicit DictationDesktop(bool composited, Start start = Start::signing_in,
                            const settings::AppSettings& settings = {})
      : desktop({}, settings) {
    desktop.sign_in();
    if (start == Start::signed_in) restart();
    // After the start, which leaves the focus in the settings window.
    editor.emplace();
    desktop.speech.set_script(R"({"on_stop": [{"ai_complete": "Hello. "}]})");
    if (composited) compositor.emplace(test::Argv{"xcompmgr"});
  }

  pid_t pid() const { return again ? again->pid() : desktop.process.pid(); }

  /// Holds the shortcut until the panel shows, then runs `while_recording`.
  template <class Action>
  void dictate(Action while_recording) const {
    const std::string before = editor->text();
    desktop.press_shortcut();
    test::wait_until("the panel shows", [] { return test::kRecorderPanel.visible(); });
    while_recording();
    desktop.release_shortcut();
    if (insert_into_editor) {
      test::wait_until("the text is there", [&] { return editor->text() != before; });
    }
    test::wait_until("the panel is hidden", [] { return !test::kRecorderPanel.visible(); });
  }

  test::Desktop desktop;
  /// The program as it started the second time, on the same home and keyring.
  std::optional<test::Child> again;
  std::optional<test::TextWindow> editor;
  /// Off where other windows take the focus, and with it the text.
  bool insert_into_editor = true;
  std::optional<test::Child> compositor;

 private:
  /// Ends the program, as a user who quits, and starts it again, signed in from its keyring.
  void restart() {
    const std::size_t links = desktop.speech.connections().size();
    kill(desktop.process.pid(), SIGTERM);
    desktop.process.wait();
    // While the old one holds its name on the bus, a new one would hand over to it and quit.
    test::wait_until("the program has ended",
                     [&] { return !desktop.bus.has_owner("com.talvora.desktop"); });
    again.emplace(test::Argv{test::Program::kBinary}, desktop.program.environment());
    test::wait_until("the page has connected again",
                     [&] { return desktop.speech.connections().size() > links; });
  }
};

/// Speech into the microphone, without end, while it lives.
class Speech {
 public:
  Speech() {
    const auto once = dir_ / "once.wav";
    const auto looped = dir_ / "speech.wav";
    test::run({"espeak-ng", "-w", once, "--",
               "The quick brown fox jumps over the lazy dog, and then it runs back again."});
    test::run({"sox", "-D", once, looped, "repeat", "200"});
    player_.emplace(test::Argv{"paplay", "-d", "speaker", looped});
  }

 private:
  test::TempDir dir_;
  std::optional<test::Child> player_;
};

/// A recording held with the panel animating, and the same microphone recorded by parecord. The
/// desktop is either the one a user has every day, signed in at start (the settings window on Home
/// behind the editor) with speech in the microphone, or the one right after signing in (the
/// settings window on Profile) with a silent microphone.
void recording_cpu(benchmark::State& state) {
  test::isolate_from_desktop();
  const bool home = state.range(0) != 0;
  const DictationDesktop rig(state.range(1) != 0, home ? Start::signed_in : Start::signing_in);
  std::optional<Speech> speech;
  if (home) speech.emplace();
  Spread whole, backend, web, network, floor;
  for (auto _ : state) {
    {
      const test::Child parecord({"parecord", "--raw", "--rate=16000", "--channels=1",
                                  "--format=s16le", "--device=microphone", "/dev/null"});
      std::this_thread::sleep_for(1s);
      floor.add(cpu_share(parecord.pid(), kCpuWindow).tree_percent);
    }
    rig.dictate([&] {
      std::this_thread::sleep_for(1s);
      const CpuShare app = cpu_share(rig.pid(), kCpuWindow);
      whole.add(app.tree_percent);
      backend.add(app.root_percent);
      web.add(app.web_percent);
      network.add(app.network_percent);
    });
  }
  whole.report(state, "tree_pct");
  backend.report(state, "talvora_pct");
  web.report(state, "web_pct");
  network.report(state, "network_pct");
  floor.report(state, "parecord_pct");
  state.counters["ratio"] = whole.median() / floor.median();
}
BENCHMARK(recording_cpu)
    ->ArgNames({"home", "compositor"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(rounds(5))
    ->Unit(benchmark::kSecond);

/// When the later of the two pages first had an answer, by the program's log (UTC).
std::optional<std::chrono::system_clock::time_point> usable_at(const std::string& log) {
  std::optional<std::chrono::system_clock::time_point> last;
  int pages = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (!line.contains("has its first answer")) continue;
    std::tm time{};
    double seconds = 0;
    if (std::sscanf(line.c_str(), "%d-%d-%dT%d:%d:%lfZ", &time.tm_year, &time.tm_mon, &time.tm_mday,
                    &time.tm_hour, &time.tm_min, &seconds) != 6) {
      continue;
    }
    time.tm_year -= 1900;
    time.tm_mon -= 1;
    const auto whole = std::chrono::system_clock::from_time_t(timegm(&time));
    last = whole + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(seconds));
    ++pages;
  }
  return pages >= 2 ? last : std::nullopt;
}

/// Starts the floor program and answers when both its pages had their DOM, in ms after exec.
double start_two_views(test::Child& views, Clock::time_point exec) {
  const std::string line = views.first_line();
  if (!line.starts_with("loaded ")) throw std::runtime_error("two_views: " + views.errors());
  const Clock::time_point loaded{std::chrono::nanoseconds(std::stoll(line.substr(7)))};
  return ms_since(exec, loaded);
}

/// Fresh starts of the program and of both floors, in turn; the memory once each is idle.
void start_and_idle_memory(benchmark::State& state) {
  test::isolate_from_desktop();
  const test::XServer display;
  const test::SessionBus bus;
  const test::Keyring keyring{bus};
  const test::SoundServer sound;
  const test::LocalServer server;
  const test::Program program;
  program.use_server(server.url());
  const auto env = test::private_home_env(program.home.path());

  Spread app_memory, naive_memory, shared_memory, app_start, floor_start;
  for (auto _ : state) {
    {
      std::filesystem::remove_all(program.home / "data/talvora/logs");
      const auto exec_wall = std::chrono::system_clock::now();
      const test::Child app = program.launch();
      std::optional<std::chrono::system_clock::time_point> usable;
      test::wait_until("both pages are answered",
                       [&] { return usable = usable_at(program.log()); });
      app_start.add(std::chrono::duration<double, std::milli>(*usable - exec_wall).count());
      std::this_thread::sleep_for(kSettle);
      app_memory.add(pss_mb(app.pid()));
    }
    {
      const auto exec = Clock::now();
      test::Child views({kTwoViews, "shared"}, env);
      floor_start.add(start_two_views(views, exec));
      std::this_thread::sleep_for(kSettle);
      shared_memory.add(pss_mb(views.pid()));
    }
    {
      test::Child views({kTwoViews, "naive"}, env);
      start_two_views(views, Clock::now());
      std::this_thread::sleep_for(kSettle);
      naive_memory.add(pss_mb(views.pid()));
    }
  }
  app_memory.report(state, "app_pss_mb");
  naive_memory.report(state, "naive_pss_mb");
  shared_memory.report(state, "shared_never_pss_mb");
  state.counters["ratio_naive"] = app_memory.median() / naive_memory.median();
  state.counters["ratio_shared"] = app_memory.median() / shared_memory.median();
  app_start.report(state, "app_usable_ms");
  floor_start.report(state, "floor_dom_ms");
  state.counters["ratio_start"] = app_start.median() / floor_start.median();
}
BENCHMARK(start_and_idle_memory)->Iterations(rounds(5))->Unit(benchmark::kSecond);

/// The page's own timing of one command through the real shell, and of a bare echo (means of 1000).
void bridge_round_trip(benchmark::State& state) {
  test::isolate_from_desktop();
  const test::XServer display;
  const test::TempDir home;
  constexpr int kCalls = 1000;
  Spread shell, floor;
  for (auto _ : state) {
    {
      test::ShellHost host(home);
      shell.add(host.step("settings", "roundTrips", {kCalls}).get<double>());
    }
    test::Child views({kTwoViews, "shared"}, {"TWO_VIEWS_ECHOES=" + std::to_string(kCalls)});
    start_two_views(views, Clock::now());
    test::wait_until("the echoes are timed", [&] { return views.output().contains("echo_ms"); });
    const std::string output = views.output();
    floor.add(std::stod(output.substr(output.find("echo_ms ") + 8)));
  }
  shell.report(state, "bridge_ms");
  floor.report(state, "echo_ms");
  state.counters["ratio"] = shell.median() / floor.median();
}
BENCHMARK(bridge_round_trip)->Iterations(rounds(3))->Unit(benchmark::kSecond);

}  // namespace
}  // namespace talvora

namespace talvora {
namespace {

/// Not a figure: screenshots of the panel while its bars move over a desktop that changes colour,
/// into the directory SHOTS names, for a person to look at. Two dictations in a row: the first
/// shows a long text, which widens the box, the second none, so a ghost of the first would show
/// around the second. Skipped without SHOTS.
void panel_screenshots(benchmark::State& state) {
  constexpr const char* kWithLongText = R"({
    "on_frame": {"3": [{"transcript": "A long first sentence that fills the box from side to side"}]},
    "on_stop": [{"ai_complete": "Hello. "}]})";
  constexpr const char* kWithoutText = R"({"on_stop": [{"ai_complete": "Hello. "}]})";
  const char* directory = std::getenv("SHOTS");
  if (!directory) return state.SkipWithError("SHOTS names no directory");
  test::isolate_from_desktop();
  DictationDesktop rig(state.range(0) != 0, Start::signing_in,
                       {.show_text_in_floating_window = true});
  rig.insert_into_editor = false;
  const test::TempDir images;
  const auto backdrop_of = [&](int shot) {
    return images / (shot % 2 ? "orange.png" : "blue.png");
  };
  test::run({"convert", "-size", "600x400", "xc:#ff8800", backdrop_of(1)});
  test::run({"convert", "-size", "600x400", "xc:#2266ff", backdrop_of(0)});
  for (auto _ : state) {
    for (const int dictation : {1, 2}) {
      rig.desktop.speech.set_script(dictation == 1 ? kWithLongText : kWithoutText);
      rig.dictate([&] {
        for (int shot = 0; shot < 4; ++shot) {
          // A window under the panel, in a new colour each time.
          const test::Child backdrop({"display", "-geometry", "+340+170", backdrop_of(shot)});
          std::this_thread::sleep_for(600ms);
          test::screenshot(fmt::format("{}/compositor{}_dictation{}_{}.png", directory,
                                       state.range(0), dictation, shot));
        }
      });
    }
  }
}
BENCHMARK(panel_screenshots)->ArgName("compositor")->Arg(0)->Arg(1)->Iterations(1);

}  // namespace
}  // namespace talvora
