/*
 * Dictates through a whole backend on a test desktop: speech is played to the microphone, a
 * scripted server answers with text, and a window shows what was typed. The first test follows the
 * sound to the server and the text back to the window and the history. The second checks that a
 * shortcut still held down does not spoil the typing.
 */
#include <gmock/gmock.h>

#include "platform/global_shortcut/global_shortcut.hpp"
#include "support/audio.hpp"
#include "support/backend.hpp"
#include "support/sign_in.hpp"
#include "support/sound_server.hpp"
#include "support/speech.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"

namespace talvora {
namespace {

class DictationOnADesktop : public testing::Test {
 protected:
  DictationOnADesktop() { test::sign_in_and_connect(backend); }

  bool history_updated() const {
    return test::eventually([&] { return !backend.shell->payloads("history-updated").empty(); });
  }

  // The display, window and sound server come before the backend, so they are there when it starts
  // and outlive it.
  const test::XServer x_server;
  const test::TextWindow window;
  const test::SoundServer microphone;
  const test::LocalServer server;
  const test::SpeechSide speech{server};
  const test::Backend backend{server.url()};
};

TEST_F(DictationOnADesktop, GoesFromTheMicrophoneToTheFocusedWindow) {
  speech.set_script(R"({"on_frame": {"5": [{"transcript": "good morning"}]},
                        "on_stop": [{"ai_complete": "早上好, good morning."}]})");

  backend.value("start_recording");
  microphone.say("Good morning");
  backend.value("stop_recording");

  EXPECT_EQ(window.await_text("早上好, good morning."), "早上好, good morning.");
  // The entry may be stored only after the text is typed, so the test waits for the event before
  // it reads the history.
  ASSERT_TRUE(history_updated());
  const Json entry = backend.value("get_history").at(0);
  EXPECT_EQ(entry["transcript"], "good morning");
  EXPECT_EQ(entry["response_text"], "早上好, good morning.");
  EXPECT_EQ(entry["app_name"], "Desktop");
  EXPECT_FALSE(microphone.is_capturing());

  const auto record = speech.wait_for("stop_recording");
  std::vector<audio::Bytes> packets;
  for (const auto& frame : record.audio_frames()) packets.push_back(frame.payload);
  // Decoding what the server received shows that it was sound: silence would decode to a loudness
  // near zero.
  EXPECT_GT(test::loudness(test::decode_opus(packets)), 200);
  EXPECT_THAT(record.violations(), testing::IsEmpty());
}

TEST_F(DictationOnADesktop, ATextThatEndsTheRecordingIsNotSwallowedByTheHeldShortcut) {
  using namespace global_shortcut;
  const SharedFlag pressed = backend.state.shortcut_pressed;
  const auto shortcuts = create_x11_shortcuts();
  // The handler shares the backend's own flag, so the backend sees the real keys go down and up.
  ASSERT_TRUE(shortcuts->register_shortcut(*Accelerator::parse("Control+Space"), [=](KeyState key) {
    *pressed = key == KeyState::Pressed;
  }));
  test::run({"xdotool", "keydown", "ctrl+space"});
  ASSERT_TRUE(test::eventually([&] { return pressed->load(); }));

  backend.value("start_recording");
  // The server has heard the longest dictation that it takes.
  speech.run(R"([{"ai_complete": "That is all. "}])");
  speech.wait_for("stop_recording");
  microphone.say("Next");
  // Until this release Control is down, and the window would take typed letters as shortcuts.
  test::run({"xdotool", "keyup", "space", "keyup", "ctrl"});
  EXPECT_EQ(window.await_text("That is all. "), "That is all. ");
  backend.value("stop_recording");
}

}  // namespace
}  // namespace talvora
