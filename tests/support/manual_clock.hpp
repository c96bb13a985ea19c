#pragma once

#include <cstddef>
#include <memory>

#include "runtime/clock.hpp"

namespace talvora::test {

/// While it lives, the runtime's time stands still until the test moves it.
class ManualClock {
 public:
  ManualClock();
  ManualClock(const ManualClock&) = delete;
  ~ManualClock();

  /// Moves time forward and fires the timers that fall due.
  void advance(runtime::Duration by);

  /// How many timers that were set to exactly `delay` have neither fired nor been cancelled.
  std::size_t pending(runtime::Duration delay) const;
  /// Waits until some task has set a timer to `delay`.
  void wait_for_timer(runtime::Duration delay) const;
  /// Waits for such a timer and fires it, the oldest one only, leaving the time as it is.
  void fire(runtime::Duration delay);

 private:
  struct Timers;
  std::shared_ptr<Timers> timers_;
};

}  // namespace talvora::test
