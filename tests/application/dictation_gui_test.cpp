#include <gmock/gmock.h>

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

TEST(Dictation, GoesFromTheMicrophoneToTheFocusedWindow) {
  const test::XServer x_server;
  const test::TextWindow window;
  const test::SoundServer microphone;
  const test::LocalServer server;
  const test::SpeechSide speech(server);
  const test::Backend backend(server.url());
  speech.set_script(R"({"on_frame": {"5": [{"transcript": "good morning"}]},
                        "on_stop": [{"ai_complete": "早上好, good morning."}]})");
  test::sign_in_and_connect(backend);

  backend.value("start_recording");
  microphone.say("Good morning");
  backend.value("stop_recording");

  EXPECT_EQ(window.await_text("早上好, good morning."), "早上好, good morning.");
  ASSERT_TRUE(
      test::eventually([&] { return !backend.shell->payloads("history-updated").empty(); }));
  const Json entry = backend.value("get_history").at(0);
  EXPECT_EQ(entry["transcript"], "good morning");
  EXPECT_EQ(entry["response_text"], "早上好, good morning.");
  EXPECT_EQ(entry["app_name"], "Desktop");
  EXPECT_FALSE(microphone.is_capturing());

  const auto record = speech.wait_for("stop_recording");
  std::vector<audio::Bytes> packets;
  for (const auto& frame : record.audio_frames()) packets.push_back(frame.payload);
  EXPECT_GT(test::loudness(test::decode_opus(packets)), 200);
  EXPECT_THAT(record.violations(), testing::IsEmpty());
}

}  // namespace
}  // namespace talvora
