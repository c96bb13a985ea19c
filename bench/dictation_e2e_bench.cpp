#include <benchmark/benchmark.h>

#include <thread>

#include "latencies.hpp"
#include "runtime/clock.hpp"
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

/// The floor of "answer to text": the clipboard and the paste key by hand, as the program does.
Instant paste_by_hand(const test::TextWindow& editor, const std::string& text) {
  const std::string before = editor.text();
  // Its parent ends once the selection is taken; the child that serves it must outlive the paste.
  test::Child xclip({"xclip", "-selection", "clipboard", "-i"});
  xclip.finish_input(text);
  xclip.wait();
  test::run({"xdotool", "key", "--clearmodifiers", "ctrl+v"});
  return await_change(editor, before);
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

    const Instant started = runtime::now();
    paste_floor.add(paste_by_hand(editor, "Hello. ") - started);
  }
  press_to_audio.report(state, "press_to_audio");
  release_to_stop.report(state, "release_to_stop");
  answer_to_text.report(state, "answer_to_text");
  paste_floor.report(state, "floor_paste_by_hand");
}
BENCHMARK(whole_dictation)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvora
