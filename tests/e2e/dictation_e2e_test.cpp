#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

#include "support/audio.hpp"
#include "support/desktop.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora {
namespace {

using test::eventually;
using test::kRecorderPanel;
using test::kSettingsWindow;
using testing::IsEmpty;
using namespace std::chrono_literals;

constexpr int kSampleRate = 16'000;

/// How long it is from the first to the last sound of a recording, in seconds.
double spoken_seconds(const test::SpeechRecord& record) {
  std::vector<audio::Bytes> packets;
  for (const auto& frame : record.audio_frames()) packets.push_back(frame.payload);
  const auto samples = test::decode_opus(packets);
  const auto audible = [](std::int16_t sample) { return std::abs(sample) > 500; };
  const auto first = std::find_if(samples.begin(), samples.end(), audible);
  const auto last = std::find_if(samples.rbegin(), samples.rend(), audible).base();
  return static_cast<double>(last - first) / kSampleRate;
}

class Dictation : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << desktop.program.log() << desktop.process.errors();
  }

  void answer_with(const std::string& text) const {
    const Json script{{"on_frame", {{"1", {{{"transcript", "as heard"}}}}}},
                      {"on_stop", {{{"ai_delta", text}}, {{"ai_complete", text}}}}};
    desktop.speech.set_script(script.dump());
  }

  /// Presses the shortcut and waits until the newest connection is its `nth` time being recorded.
  void start_recording(std::size_t nth = 1) const {
    desktop.press_shortcut();
    desktop.speech.wait_for("start_recording", nth);
    test::wait_until("audio flows", [&] {
      const auto received = desktop.speech.connections().back().received();
      return !received.empty() && received.back() == "audio";
    });
  }

  bool panel_goes_away() const {
    return eventually([] { return !kRecorderPanel.visible(); });
  }

  test::Desktop desktop;
};

TEST_F(Dictation, SpeechUnderTheShortcutBecomesTextInTheFocusedWindow) {
  desktop.sign_in();
  const test::TextWindow editor;
  test::Child focus_changes({"xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"});
  const std::string on_the_editor = focus_changes.first_line() + "\n";

  answer_with("Hello, world. ");
  start_recording();
  EXPECT_TRUE(eventually([] { return kRecorderPanel.visible(); }));
  desktop.sound.say("The quick brown fox jumps over the lazy dog");
  desktop.release_shortcut();
  EXPECT_EQ(editor.await_text("Hello, world. "), "Hello, world. ");
  EXPECT_TRUE(panel_goes_away());

  const auto record = desktop.speech.wait_for("stop_recording");
  EXPECT_NEAR(spoken_seconds(record), 2.5, 0.8);
  const Json context = record.contexts().at(0);
  EXPECT_EQ(context["audio_context"].dump(),
            R"({"channels":1,"chunk_duration_ms":20,"encoding":"opus","sample_rate":16000})");
  EXPECT_EQ(context["asr_context"]["language"], "zh");

  // Only an idle session starts again. This time the key goes up with Control still held.
  answer_with("你好，世界。");
  start_recording(2);
  test::run({"xdotool", "keyup", "space"});
  EXPECT_EQ(editor.await_text("Hello, world. 你好，世界。"), "Hello, world. 你好，世界。");
  EXPECT_TRUE(panel_goes_away());

  ASSERT_TRUE(
      eventually([&] { return desktop.program.data_file("history.json").contains("你好"); }));
  const Json history = Json::parse(desktop.program.data_file("history.json"));
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[1]["transcript"], "as heard");
  EXPECT_EQ(history[1]["response_text"], "Hello, world. ");
  EXPECT_THAT(desktop.speech.connections().at(0).violations(), IsEmpty());
  EXPECT_EQ(focus_changes.output(), on_the_editor);
  EXPECT_FALSE(desktop.sound.is_capturing());
}

TEST_F(Dictation, SignedOutThePanelComesUpWithTheNoticeAndGoesAwayByItself) {
  // The panel is there for a moment only, which polling could miss.
  test::Child windows({"xprop", "-root", "-spy", "_NET_CLIENT_LIST"});
  kSettingsWindow.activate();
  const auto panel_was_listed = [&] { return windows.output().contains(','); };

  desktop.press_shortcut();
  EXPECT_TRUE(desktop.program.logs("No valid token, cannot connect"));
  EXPECT_TRUE(eventually([&] { return panel_was_listed(); }));
  EXPECT_TRUE(panel_goes_away());
  EXPECT_THAT(desktop.speech.connections(), IsEmpty());
}

/// For how long the sign-in notice was seen on the screen, from one press until the panel is gone.
std::chrono::milliseconds how_long_the_notice_was_seen(const test::Desktop& desktop) {
  desktop.press_shortcut();
  if (!eventually([] { return kRecorderPanel.visible(); })) return {};
  const test::Bounds panel = kRecorderPanel.bounds();
  const std::string area = fmt::format("{}x{}+{}+{}", panel.width, panel.height, panel.x, panel.y);
  std::optional<std::chrono::steady_clock::time_point> first;
  std::chrono::steady_clock::time_point last;
  while (eventually([] { return kRecorderPanel.visible(); }, 1s)) {
    const auto grey =
        test::run({"import", "-window", "root", "-crop", area, "-depth", "8", "gray:-"}).output;
    // The notice's letters are the only bright pixels: the box is black, and so is the desktop.
    if (std::ranges::count_if(grey, [](char pixel) { return std::uint8_t(pixel) > 128; }) > 50) {
      last = std::chrono::steady_clock::now();
      if (!first) first = last;
    }
  }
  desktop.release_shortcut();
  if (!first) return {};
  return std::chrono::duration_cast<std::chrono::milliseconds>(last - *first);
}

// The panel's first drawing after start-up can come late, and the notice is to be read
// for its 1.5 s all the same. The screen is looked at a few times a second only.
TEST(FirstPress, SignedOutTheNoticeCanBeReadAfterTheFirstPressAsAfterTheNext) {
  const test::Desktop desktop;
  EXPECT_GE(how_long_the_notice_was_seen(desktop), 700ms) << "the first press";
  EXPECT_GE(how_long_the_notice_was_seen(desktop), 700ms) << "the next press";
}

TEST_F(Dictation, ALostLinkEndsTheDictationAndTheNextOneWorks) {
  desktop.sign_in();
  const test::TextWindow editor;
  answer_with("Back again.");
  start_recording();
  ASSERT_TRUE(eventually([] { return kRecorderPanel.visible(); }));

  desktop.speech.run(R"([{"drop": true}])");
  EXPECT_TRUE(eventually([&] { return !desktop.sound.is_capturing(); }));
  EXPECT_TRUE(panel_goes_away());
  desktop.release_shortcut();
  ASSERT_TRUE(eventually([&] { return desktop.speech.connections().size() == 2; }));

  start_recording();
  desktop.release_shortcut();
  EXPECT_EQ(editor.await_text("Back again."), "Back again.");
}

TEST_F(Dictation, AServerStuckInAFrameIsLeftAndTheNextDictationWorks) {
  desktop.sign_in();
  const test::TextWindow editor;
  answer_with("Still here.");
  // A frame header that announces 65,535 bytes, and then only 4 of them: every later answer
  // would vanish into that frame.
  desktop.speech.run(R"([{"raw": "gn7//2FiY2Q="}])");
  EXPECT_TRUE(desktop.program.logs("WebSocket pong not received within 6s, closing the link"));
  ASSERT_TRUE(eventually([&] { return desktop.speech.connections().size() == 2; }));

  start_recording();
  desktop.release_shortcut();
  EXPECT_EQ(editor.await_text("Still here."), "Still here.");
}

TEST_F(Dictation, APressSoonAfterAStalledLinkIsDroppedRecordsOnTheNextOne) {
  desktop.sign_in();
  const test::TextWindow editor;
  answer_with("On the next link.");
  start_recording();
  // Every answer to this dictation vanishes into a frame that announces 65,535 bytes and has 4.
  desktop.speech.run(R"([{"raw": "gn7//2FiY2Q="}])");
  std::this_thread::sleep_for(2s);
  desktop.release_shortcut();

  ASSERT_TRUE(desktop.program.logs("WebSocket pong not received within 6s, closing the link"));
  const auto dropped = std::chrono::steady_clock::now();
  // The dictation that waited for its text fails at once, and is shown failed for 1.5 s.
  EXPECT_TRUE(eventually([] { return kRecorderPanel.visible(); }, 1s));
  std::this_thread::sleep_until(dropped + 2s);
  EXPECT_FALSE(kRecorderPanel.visible());

  start_recording();
  desktop.release_shortcut();
  EXPECT_EQ(editor.await_text("On the next link."), "On the next link.");
  EXPECT_EQ(desktop.speech.connections().size(), 2u);
  EXPECT_FALSE(desktop.program.log().contains("Dictation failed to start"));
  EXPECT_FALSE(desktop.program.log().contains("Recording processing timed out"));
}

}  // namespace
}  // namespace talvora
