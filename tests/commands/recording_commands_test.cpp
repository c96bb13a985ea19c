/*
 * Drives the recording commands by name against a test backend whose shell keeps the panel
 * position and the events sent, so both replies and side effects can be checked.
 */
#include <gmock/gmock.h>

#include "support/backend.hpp"
#include "support/scoped_env.hpp"

namespace talvora::commands::recording {
namespace {

TEST(RecordingCommands, PlaceThePanelWithinBounds) {
  const test::Backend backend;
  const auto place = [&](double x, double y) {
    return backend.call("set_recorder_panel_top_left", {{"x", x}, {"y", y}});
  };
  EXPECT_EQ(place(7680, -7680), "null");
  EXPECT_EQ(place(10.9, -3.7), "null");
  // Truncating first would turn -7680.5 into the allowed -7680, so the range must be checked on
  // the raw number.
  EXPECT_EQ(place(0, -7680.5), "error: 坐标超出有效范围 (-7680, 7680)");
  // Fractions are cut towards zero, and the refused call has not moved the panel.
  EXPECT_EQ(*backend.shell->panel->position.lock(), std::pair(10, -3));

  backend.shell->panel.reset();
  EXPECT_EQ(place(1, 2), "null");
}

TEST(RecordingCommands, AnIdleSessionHasNothingToStop) {
  const test::Backend backend;
  EXPECT_EQ(backend.call("stop_recording"), "null");
  EXPECT_EQ(backend.value("get_recording_state")["state"], "idle");
  EXPECT_THAT(backend.shell->events(), testing::IsEmpty());
}

TEST(RecordingCommands, ReportATextThatCouldNotBeInserted) {
  const test::Backend backend;
  // With PATH naming only the data directory, no external typing tool can be found there; empty
  // text still succeeds.
  const test::ScopedEnv no_tools("PATH", backend.data_dir.path());
  EXPECT_EQ(backend.call("insert_text", {{"text", ""}}), "null");
  EXPECT_EQ(backend.call("insert_text", {{"text", "hello"}}), "error: Failed to insert text");
}

}  // namespace
}  // namespace talvora::commands::recording
