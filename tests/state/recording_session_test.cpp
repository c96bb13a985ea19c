#include "state/recording_session.hpp"

#include <gmock/gmock.h>

#include "support/manual_clock.hpp"

namespace talvora {
namespace {

using namespace session_state;
using namespace std::chrono_literals;

TEST(RecordingSession, BeginsOnlyWhenFreeAndFailsOnlyWhileStartingOrRecording) {
  const struct {
    RecordingSessionState state;
    bool begins;
    bool fails;
  } cases[] = {{Idle{}, true, false},        {Starting{}, false, true},
               {Recording{}, false, true},   {Stopping{}, false, false},
               {Processing{}, false, false}, {Error{"first"}, true, false}};
  for (const auto& [state, begins, fails] : cases) {
    SCOPED_TRACE(state.index());
    RecordingSession begun{.state = state, .stop_requested = true};
    RecordingSession failed = begun;
    EXPECT_EQ(begun.begin().has_value(), begins);
    EXPECT_EQ(begun.stop_requested, !begins);
    EXPECT_EQ(failed.apply_failure("second"), fails);
    EXPECT_EQ(failed.stop_requested, !fails);
  }
}

TEST(RecordingSession, FreezesWholeSecondsOnce) {
  test::ManualClock clock;
  RecordingSession session;
  session.freeze_duration();
  EXPECT_EQ(session.frozen_duration_secs, std::nullopt);

  session.start_instant = runtime::now();
  for (const auto elapsed : {65'900ms, 10'000ms}) {
    clock.advance(elapsed);
    session.freeze_duration();
    EXPECT_EQ(session.frozen_duration_secs, 65u);
  }
}

}  // namespace
}  // namespace talvora
