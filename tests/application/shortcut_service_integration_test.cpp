/*
 * Sends key presses and releases through the registered global shortcut and follows push-to-talk
 * to the session states, the panel and the speech server. A press connects if needed, shows the
 * panel, waits for the panel delay and then records; the release stops. Key events are handled one
 * at a time under the shortcut lock, which the tests use to know when an event is done. Most cases
 * put a release, an error or a lost link into one of the waits of a start. The clock is moved by
 * hand, so each wait lasts until the test ends it.
 */
#include "application/services/shortcut_service.hpp"

#include <gmock/gmock.h>

#include "bootstrap/shortcuts.hpp"
#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"
#include "support/sign_in.hpp"
#include "support/sound_server.hpp"
#include "support/speech.hpp"
#include "support/wait.hpp"

namespace talvora::shortcut_service {
namespace {

using namespace std::chrono_literals;
using global_shortcut::KeyState;
using testing::ElementsAre;
using testing::IsEmpty;

// A start pauses this long for the panel to appear before it records; tests fire it to let the
// start go on.
constexpr auto kPanelDelay = 100ms;
constexpr auto kErrorDisplay = 1500ms;

class PushToTalk : public testing::Test {
 protected:
  // The shortcut has to be bound before a key is sent, as the keys go through the registration.
  PushToTalk() {
    speech.set_script("{}");
    runtime::block_on(shortcuts::apply_shortcut_binding_on_startup(backend.app, backend.state))
        .value();
  }

  void press() { send(KeyState::Pressed); }
  void release() { send(KeyState::Released); }
  /// Returns once the event has had its turn.
  void send(KeyState key) {
    backend.shell->global_shortcuts().send(key);
    // Waits in line for the lock behind the event's handler and releases it at once, because the
    // guard is discarded.
    std::ignore = runtime::block_on(backend.state.shortcut_lock->lock());
  }

  std::vector<std::string> states() { return backend.shell->states("recording-state-changed"); }
  std::string error() {
    // Waits for the error first, since the state has a message to read only then.
    await("error");
    return backend.value("get_recording_state")["message"];
  }
  void await(const std::string& state) {
    test::wait_until("the session is " + state,
                     [&] { return backend.value("get_recording_state")["state"] == state; });
  }
  void record() {
    press();
    clock.fire(kPanelDelay);
    await("recording");
  }
  bool panel_visible() { return backend.shell->panel->visible; }

  test::LogCapture log;
  test::SoundServer sound;
  test::LocalServer server;
  test::SpeechSide speech{server};
  test::ManualClock clock;
  test::Backend backend{server.url()};
};

TEST_F(PushToTalk, APressConnectsAndRecordsUntilTheReleaseAndOneTooEarlyIsToldToWait) {
  test::sign_in(backend);
  // A release without a press before it does nothing; the states below begin with the press.
  release();
  record();
  EXPECT_TRUE(panel_visible());
  // A press during a recording is ignored too: neither a second "starting" nor a notice follows.
  press();
  release();
  EXPECT_THAT(states(), ElementsAre("starting", "recording", "stopping", "processing"));
  EXPECT_THAT(backend.shell->payloads("app-event"), IsEmpty());
  speech.wait_for("stop_recording");

  backend.shell->clear_events();
  // While the text is being worked on, a press is answered with a notice only. The state does not
  // change, and the release that belongs to it has no effect.
  press();
  release();
  EXPECT_THAT(backend.shell->events(),
              ElementsAre(R"(app-event {"payload":"处理中，请稍候","type":"info"})"));
}

TEST_F(PushToTalk, ATapWhileConnectingStopsTheRecordingAsSoonAsItStarts) {
  test::sign_in(backend);
  // The stalled connection keeps the press inside its start, so the release has to wait its turn
  // and is applied once the recording has begun.
  server.control("override", {{"path", "/api/ws"}, {"stall", true}});
  // Without a pause, so that the release would overtake the press if it could.
  backend.shell->global_shortcuts().send(KeyState::Pressed);
  release();
  EXPECT_THAT(states(), ElementsAre("starting"));

  server.control("release");
  clock.fire(kPanelDelay);
  await("processing");
  EXPECT_THAT(speech.wait_for("stop_recording").violations(), IsEmpty());
}

TEST_F(PushToTalk, AReleaseWhileThePanelAppearsDoesTheSameAndSparesTheFallbackNotice) {
  test::sign_in_and_connect(backend);
  backend.value("set_input_device", {{"deviceName", "unplugged"}});
  press();
  // The start is now waiting for the panel, which is a later point than in the test above: the
  // link is already up.
  clock.wait_for_timer(kPanelDelay);
  release();
  clock.fire(kPanelDelay);
  await("processing");
  EXPECT_THAT(states(), ElementsAre("starting", "recording", "stopping", "processing"));
  // The unplugged device makes the recorder fall back, but a dictation that is stopped at once
  // does not mention it. The longer one below does.
  EXPECT_THAT(backend.shell->payloads("app-event"), IsEmpty());

  clock.fire(10s);
  await("idle");
  record();
  ASSERT_TRUE(test::eventually([&] { return !backend.shell->payloads("app-event").empty(); }));
  EXPECT_EQ(backend.shell->payloads("app-event")[0]["type"], "device_fallback");
}

TEST_F(PushToTalk, SignedOutThePanelSaysSoForAMoment) {
  press();
  EXPECT_EQ(error(), "请先登录");
  EXPECT_TRUE(log.contains("WARN Dictation failed to start: 请先登录"));
  EXPECT_TRUE(test::eventually([&] { return panel_visible(); }));
  // The release comes after the failed start and must not disturb the message, which stays until
  // its own timer ends.
  release();

  clock.fire(kErrorDisplay);
  await("idle");
  EXPECT_FALSE(panel_visible());
  EXPECT_THAT(states(), ElementsAre("starting", "error", "idle"));
  // Without a sign-in the start fails before it contacts the server.
  EXPECT_THAT(server.query("requests"), IsEmpty());
}

TEST_F(PushToTalk, APressOnAConnectionErrorStartsAtOnceAndOutlivesItsReset) {
  test::sign_in(backend);
  // Only the first connection attempt gets the 500, so the second press can connect.
  server.control("override", {{"path", "/api/ws"}, {"status", 500}, {"times", 1}});
  press();
  EXPECT_THAT(error(), testing::HasSubstr("500"));
  release();

  record();
  // This timer was set for the first error. It fires during the new recording and must neither
  // reset the session nor hide the panel.
  clock.fire(kErrorDisplay);
  release();
  EXPECT_THAT(states(),
              ElementsAre("starting", "error", "starting", "recording", "stopping", "processing"));
  EXPECT_TRUE(panel_visible());
}

TEST_F(PushToTalk, APressThatFindsTheLinkJustEndedRecordsOnTheNextOne) {
  test::sign_in_and_connect(backend);
  // Keeps its own handle to the first client, so its link can be watched after the backend
  // replaces it.
  const auto client = *runtime::block_on(backend.state.websocket_client->lock());
  // A sign-in under way holds up the end of the link, so the press finds the dead client held.
  auto busy = runtime::block_on(backend.state.connect_lock->lock());
  speech.run(R"([{"drop": true}])");
  test::wait_until("the link is down", [&] { return !client->connected(); });
  press();
  // Lets the end of the old link and the waiting press go on. The press must not use the dead
  // client: one start request arrives, on a second connection, and no error is announced.
  busy.unlock();

  clock.fire(kPanelDelay);
  await("recording");
  EXPECT_EQ(speech.wait_for("start_recording").contexts().size(), 1u);
  EXPECT_EQ(speech.connections().size(), 2u);
  EXPECT_THAT(states(), ElementsAre("starting", "recording"));
}

TEST_F(PushToTalk, AFailureWhileThePanelAppearsAbandonsTheStartAndStaysOnShow) {
  test::sign_in_and_connect(backend);
  press();
  clock.wait_for_timer(kPanelDelay);
  speech.run(R"([{"error": "overloaded"}])");
  await("error");

  // The start wakes from its wait and must see that the session has failed meanwhile. Going on
  // would open the microphone and replace the message with a recording.
  clock.fire(kPanelDelay);
  test::wait_until("the start is abandoned",
                   [&] { return log.contains("Startup canceled before recording began"); });
  EXPECT_EQ(error(), "overloaded");
  EXPECT_TRUE(panel_visible());
  EXPECT_FALSE(sound.is_capturing());

  clock.fire(kErrorDisplay);
  await("idle");
  EXPECT_FALSE(panel_visible());
  EXPECT_THAT(states(), ElementsAre("starting", "error", "idle"));
}

TEST_F(PushToTalk, TheShortcutIsIgnoredWhileANewOneIsCaptured) {
  backend.value("set_shortcut_capture_enabled", {{"enabled", true}});
  press();
  // Capture ends between press and release, so the release arrives on its own and must be ignored
  // like any other without a press.
  backend.value("set_shortcut_capture_enabled", {{"enabled", false}});
  release();
  EXPECT_THAT(states(), IsEmpty());

  // The sign-in error proves that the shortcut is handled again.
  press();
  EXPECT_EQ(error(), "请先登录");
}

}  // namespace
}  // namespace talvora::shortcut_service
