/*
 * Checks the exact text of the events sent to the shell, using a fake shell that records each one
 * as its name, a space and its JSON. State changes are compared both as events and as replies,
 * because the two treat an absent field differently. The fallback notice is also tried with the
 * panel gone.
 */
#include "ui_events/emitter.hpp"

#include <gmock/gmock.h>

#include "windows/windows.hpp"
#include "support/fake_shell.hpp"
#include "ui_events/state.hpp"

namespace talvora::ui_events {
namespace {

using testing::ElementsAre;

TEST(StatePayloads, EventsCarryEveryKeyAndRepliesOnlyThosePresent) {
  const auto shell = std::make_shared<test::FakeShell>();
  const ConnectionState failed = connection_state::Failed{"连接超时"};
  emitter::emit_connection_state_changed(shell, failed);
  emitter::emit_connection_state_changed(shell, connection_state::Reconnecting{1});
  // A completed session has no state name of its own here: it goes out as `idle`.
  emitter::emit_recording_state_changed(shell, session_state::Completed{});
  EXPECT_THAT(
      shell->events(),
      ElementsAre(
          R"(connection-state-changed {"attempt":null,"message":"连接超时","state":"failed"})",
          R"(connection-state-changed {"attempt":1,"message":null,"state":"reconnecting"})",
          R"(recording-state-changed {"message":null,"state":"idle"})"));

  // A reply leaves out `attempt`, where the event for the same state carries `"attempt":null`.
  EXPECT_EQ(json::compact(json::encode(ConnectionStatePayload::from(failed))),
            R"({"state":"failed","message":"连接超时"})");
  EXPECT_EQ(json::compact(json::encode(RecordingStatePayload::from(session_state::Idle{}))),
            R"({"state":"idle"})");
}

TEST(DeviceFallbackNotice, NamesTheDefaultDeviceAndNeedsThePanel) {
  const auto shell = std::make_shared<test::FakeShell>();
  windows::notify_device_fallback(shell, std::nullopt);
  // Without a panel the notice for "USB" is dropped, so the list below holds the first one alone.
  shell->panel.reset();
  windows::notify_device_fallback(shell, "USB");
  EXPECT_THAT(shell->events(), ElementsAre(R"(app-event {"payload":{"device":"默认设备",)"
                                           R"("message":"选中的麦克风不可用，已切换到: 默认设备"},)"
                                           R"("type":"device_fallback"})"));
}

}  // namespace
}  // namespace talvora::ui_events
