#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "audio/recorder.hpp"
#include "latencies.hpp"
#include "platform/process/process.hpp"
#include "runtime/clock.hpp"
#include "support/audio.hpp"
#include "support/desktop.hpp"
#include "support/isolation.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora {
namespace {

using namespace std::chrono_literals;
using runtime::Instant;

/// Answers when the keys moved. The tool is started ahead, to keep its start out of the figures.
Instant move_keys(const std::string& action) {
  test::Child xdotool({"xdotool", "-"});
  std::this_thread::sleep_for(300ms);
  const Instant moved = runtime::now();
  xdotool.finish_input(action + " --delay 0 ctrl+space\n");
  xdotool.wait();
  return moved;
}

Instant await_change(const test::TextWindow& editor, const std::string& before) {
  const Instant limit = runtime::now() + 30s;
  while (editor.text() == before) {
    if (runtime::now() > limit) throw std::runtime_error("no text was inserted");
    std::this_thread::sleep_for(200us);
  }
  return runtime::now();
}

/// Messages the server read carry their type; those it wrote only their text.
std::string type_of(const Json& event) {
  if (event.contains("type")) return event["type"];
  return Json::parse(event["text"].get<std::string>(), nullptr, false).value("type", "");
}

/// The floor of "answer to text": the clipboard and the paste key by hand, run as the program runs
/// them (its own spawn, whose exit is waited on through a pidfd), with the text watched from the
/// moment they start, as the program's side is.
runtime::Duration paste_by_hand(const test::TextWindow& editor, const std::string& text) {
  static const auto xclip = process::find_program("xclip").value();
  static const auto xdotool = process::find_program("xdotool").value();
  const std::string before = editor.text();
  const Instant started = runtime::now();
  std::thread paste([&] {
    process::run(xclip, {"-selection", "clipboard", "-i"}, text, 5s);
    process::run(xdotool, {"key", "--clearmodifiers", "ctrl+v"}, "", 5s);
  });
  const Instant visible = await_change(editor, before);
  paste.join();
  return visible - started;
}

/// When the server first read or wrote `what` after `start`: an audio frame ("audio"), or a JSON
/// message of that type. It reads the same monotonic clock.
Instant first_after(Instant start, const Json& events, std::string_view what) {
  for (const Json& event : events) {
    const Instant time{std::chrono::nanoseconds(event["time_ns"].get<std::int64_t>())};
    const bool is_it = what == "audio" ? event["kind"] == "audio"
                                       : event["kind"] == "text" && type_of(event) == what;
    if (time > start && is_it) return time;
  }
  throw std::runtime_error(fmt::format("the server never saw {}", what));
}

/// The real program on a private desktop, from the keys to the server and back to the text.
void whole_dictation(benchmark::State& state) {
  test::isolate_from_desktop();
  const test::Desktop desktop;
  desktop.sign_in();
  const test::TextWindow editor;
  desktop.speech.set_script(R"({"on_stop": [{"delay_ms": 200}, {"ai_complete": "Hello. "}]})");

  bench::Latencies press_to_audio, release_to_stop, answer_to_text, paste_floor;
  for (auto _ : state) {
    const std::string before = editor.text();
    const Instant pressed = move_keys("keydown");
    std::this_thread::sleep_for(700ms);
    const Instant released = move_keys("keyup");
    const Instant visible = await_change(editor, before);
    test::wait_until("the panel is hidden", [] { return !test::kRecorderPanel.visible(); });

    const Json link = desktop.speech.connections().back().json;
    press_to_audio.add(first_after(pressed, link["received"], "audio") - pressed);
    release_to_stop.add(first_after(released, link["received"], "stop_recording") - released);
    answer_to_text.add(visible - first_after(released, link["sent"], "ai_complete"));

    paste_floor.add(paste_by_hand(editor, "Hello. "));
  }
  press_to_audio.report(state, "press_to_audio");
  release_to_stop.report(state, "release_to_stop");
  answer_to_text.report(state, "answer_to_text");
  paste_floor.report(state, "floor_paste_by_hand");
}
BENCHMARK(whole_dictation)->Iterations(15)->Unit(benchmark::kMillisecond);

constexpr int kSampleRate = 16'000;

/// Speech that begins with its first sample, as raw 16 kHz samples.
std::vector<std::int16_t> make_speech(const test::TempDir& dir) {
  const auto wav = dir / "speech.wav";
  const auto raw = dir / "speech.raw";
  test::run({"espeak-ng", "-w", wav, "--", "The quick brown fox jumps over the lazy dog"});
  test::run({"sox", "-D", wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", raw,
             "silence", "1", "0.005", "1%"});
  const std::string bytes = dir.read("speech.raw");
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

/// The loudness of each 2 ms.
std::vector<double> envelope(std::span<const std::int16_t> samples) {
  constexpr std::size_t kBlock = kSampleRate / 500;
  std::vector<double> blocks;
  for (std::size_t at = 0; at + kBlock <= samples.size(); at += kBlock) {
    blocks.push_back(test::loudness(samples.subspan(at, kBlock)));
  }
  return blocks;
}

/// Where in `played` what was `heard` begins, in ms, found by lining up their loudness: what was
/// lost before the capture began. Below zero, the capture began before the speech reached it.
double missing_ms(const std::vector<std::int16_t>& played, const std::vector<std::int16_t>& heard) {
  const auto spoken = envelope(played);
  const auto captured = envelope(heard);
  const std::ptrdiff_t window = std::min<std::ptrdiff_t>(std::ssize(captured), 500);
  double best = -1;
  std::ptrdiff_t best_shift = 0;
  for (std::ptrdiff_t shift = -500; shift < std::ssize(spoken) - window / 2; ++shift) {
    double both = 0, heard_energy = 0, spoken_energy = 0;
    for (std::ptrdiff_t i = 0; i < window; ++i) {
      const std::ptrdiff_t j = i + shift;
      const double said = j >= 0 && j < std::ssize(spoken) ? spoken[j] : 0;
      both += captured[i] * said;
      heard_energy += captured[i] * captured[i];
      spoken_energy += said * said;
    }
    const double match = both / std::sqrt(heard_energy * spoken_energy + 1e-9);
    if (match > best) std::tie(best, best_shift) = std::pair(match, shift);
  }
  return best_shift * 2.0;
}

/// Plays speech into the microphone from the moment of `start`.
class Voice {
 public:
  explicit Voice(const std::vector<std::int16_t>& speech)
      : speech_(reinterpret_cast<const char*>(speech.data()), speech.size() * 2),
        player_({"pacat", "--playback", "--raw", "--format=s16le", "--rate=16000", "--channels=1",
                 "--latency-msec=10", "-d", "speaker"}) {}

  void start() {
    writer_ = std::thread([this] { player_.finish_input(speech_); });
  }
  ~Voice() {
    if (writer_.joinable()) writer_.join();
  }

 private:
  std::string speech_;
  test::Child player_;
  std::thread writer_;
};

/// Keeps every core busy while it lives.
class BusyCores {
 public:
  explicit BusyCores(bool busy) {
    for (unsigned i = 0; busy && i < std::thread::hardware_concurrency(); ++i) {
      spinners_.emplace_back([this] {
        while (!stop_) benchmark::DoNotOptimize(stop_.load(std::memory_order_relaxed));
      });
    }
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& spinner : spinners_) spinner.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> spinners_;
};

/// Speech that begins at the press: how soon the server hears the microphone, and how much of the
/// speech is missing there. The floor is a recorder in this process, opened at the same moment.
void start_of_speech(benchmark::State& state) {
  test::isolate_from_desktop();
  const test::Desktop desktop;
  desktop.sign_in();
  const test::TextWindow editor;
  desktop.speech.set_script(R"({"on_stop": [{"ai_complete": "Heard. "}]})");
  const test::TempDir dir;
  const auto speech = make_speech(dir);
  const BusyCores cores(state.range(0) != 0);

  bench::Latencies press_to_audio, missing, floor_first_sample, floor_missing;
  for (auto _ : state) {
    const std::string before = editor.text();
    test::Child xdotool({"xdotool", "-"});
    Voice voice(speech);
    std::this_thread::sleep_for(300ms);
    const Instant pressed = runtime::now();
    voice.start();
    xdotool.finish_input("keydown --delay 0 ctrl+space\n");
    xdotool.wait();
    std::this_thread::sleep_for(2500ms);
    move_keys("keyup");
    await_change(editor, before);
    test::wait_until("the panel is hidden", [] { return !test::kRecorderPanel.visible(); });

    const auto record = desktop.speech.connections().back();
    const auto frames = record.audio_frames();
    std::vector<audio::Bytes> packets;
    const Json& received = record.json["received"];
    for (std::size_t i = 0, frame = 0; i < received.size(); ++i) {
      if (received[i]["kind"] != "audio") continue;
      const auto& payload = frames.at(frame++).payload;
      if (Instant(std::chrono::nanoseconds(received[i]["time_ns"].get<std::int64_t>())) > pressed) {
        packets.push_back(payload);
      }
    }
    press_to_audio.add(first_after(pressed, received, "audio") - pressed);
    missing.add(
        std::chrono::duration<double, std::milli>(missing_ms(speech, test::decode_opus(packets))));

    // The same speech into a recorder of our own, with nothing before it.
    audio::AudioRecorder recorder({});
    Voice again(speech);
    std::this_thread::sleep_for(300ms);
    const Instant opened = runtime::now();
    again.start();
    auto channels = recorder.start_recording().value();
    std::this_thread::sleep_for(2500ms);
    recorder.stop_recording();
    floor_first_sample.add(channels.first_samples->load() - opened);
    const auto chunks = test::data_of(test::receive_all(channels.audio_rx));
    floor_missing.add(
        std::chrono::duration<double, std::milli>(missing_ms(speech, test::decode_opus(chunks))));
  }
  press_to_audio.report(state, "press_to_audio");
  missing.report(state, "missing");
  floor_first_sample.report(state, "floor_first_sample");
  floor_missing.report(state, "floor_missing");
}
BENCHMARK(start_of_speech)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora
