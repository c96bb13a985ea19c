#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "runtime/task.hpp"

namespace talvora::runtime {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;
/// Withdraws a timer that has not fired yet. Call it at most once.
using CancelTimer = std::function<void()>;

/// The monotonic time that tasks see.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() = 0;
  /// Calls `callback`, which must not block, once `delay` has passed.
  virtual CancelTimer call_after(Duration delay, std::function<void()> callback) = 0;
};

/// Replaces the clock, so that tests need not wait for timers. Null brings the real one back.
void set_clock(std::shared_ptr<Clock> clock);

Instant now();
CancelTimer call_after(Duration delay, std::function<void()> callback);
Task<> sleep(Duration delay);

}  // namespace talvora::runtime
