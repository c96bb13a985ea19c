/*
 * Checks which states of a session admit a start, a failure or a lost link, and that its duration
 * is frozen once. Each transition gets its own copy of the session, and time moves by hand.
 */
#include "state/recording_session.hpp"

#include <gmock/gmock.h>

#include "support/manual_clock.hpp"

namespace talvora {
namespace {

using namespace session_state;
using namespace std::chrono_literals;

TEST(RecordingSession, BeginsOnlyWhenFreeAndFailsOnlyWhileUnderWay) {
  const struct {
    RecordingSessionState state;
    bool begins;
    bool fails;
    bool loses_link;
  } cases[] = {{Idle{}, true, false, false},       {Starting{}, false, true, false},
               {Recording{}, false, true, true},   {Stopping{}, false, false, true},
               {Processing{}, false, false, true}, {Error{"first"}, true, false, false}};
  for (const auto& [state, begins, fails, loses_link] : cases) {
    SCOPED_TRACE(state.index());
    // The flag starts as true because a transition that goes through clears it and a refused one
    // leaves it alone.
    RecordingSession begun{.state = state, .stop_requested = true};
    RecordingSession failed = begun, cut_off = begun;
    EXPECT_EQ(begun.begin().has_value(), begins);
    EXPECT_EQ(begun.stop_requested, !begins);
    EXPECT_EQ(failed.apply_failure("second"), fails);
    EXPECT_EQ(failed.stop_requested, !fails);
    EXPECT_EQ(cut_off.apply_link_failure("gone"), loses_link);
    // The text is compared as well, since the session that starts as Error{"first"} is in that
    // state already and must keep its message.
    EXPECT_EQ(cut_off.is<Error>() && std::get<Error>(cut_off.state).message == "gone", loses_link);
  }
}

TEST(RecordingSession, FreezesWholeSecondsOnce) {
  test::ManualClock clock;
  RecordingSession session;
  session.freeze_duration();
  EXPECT_EQ(session.frozen_duration_secs, std::nullopt);

  session.start_instant = runtime::now();
  // 65.9 s is cut to 65, not rounded. At the second call 75.9 s have passed, yet the first value
  // stays.
  for (const auto elapsed : {65'900ms, 10'000ms}) {
    clock.advance(elapsed);
    session.freeze_duration();
    EXPECT_EQ(session.frozen_duration_secs, 65u);
  }
}

}  // namespace
}  // namespace talvora
