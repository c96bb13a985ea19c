#include "support/manual_clock.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "support/wait.hpp"

namespace talvora::test {

using runtime::Duration;
using runtime::Instant;

struct ManualClock::Timers final : runtime::Clock, std::enable_shared_from_this<Timers> {
  struct Timer {
    int id;
    Duration delay;
    Instant deadline;
    std::function<void()> callback;
  };

  Instant now() override {
    const std::scoped_lock lock(mutex);
    return time;
  }

  runtime::CancelTimer call_after(Duration delay, std::function<void()> callback) override {
    const std::scoped_lock lock(mutex);
    waiting.push_back({++last_id, delay, time + delay, std::move(callback)});
    return [self = shared_from_this(), id = last_id] {
      const std::scoped_lock lock(self->mutex);
      std::erase_if(self->waiting, [&](const Timer& timer) { return timer.id == id; });
    };
  }

  /// Fires the oldest timer that `matches`; answers whether there was one.
  bool fire_first(const auto& matches) {
    std::unique_lock lock(mutex);
    const auto timer = std::ranges::find_if(waiting, matches);
    if (timer == waiting.end()) return false;
    const auto callback = std::move(timer->callback);
    waiting.erase(timer);
    lock.unlock();
    callback();
    return true;
  }

  std::mutex mutex;
  Instant time = std::chrono::steady_clock::now();
  std::vector<Timer> waiting;
  int last_id = 0;
};

ManualClock::ManualClock() : timers_(std::make_shared<Timers>()) { runtime::set_clock(timers_); }
ManualClock::~ManualClock() { runtime::set_clock(nullptr); }

void ManualClock::advance(Duration by) {
  std::unique_lock lock(timers_->mutex);
  const Instant now = timers_->time += by;
  lock.unlock();
  while (timers_->fire_first([&](const Timers::Timer& timer) { return timer.deadline <= now; })) {
  }
}

std::size_t ManualClock::pending(Duration delay) const {
  const std::scoped_lock lock(timers_->mutex);
  return std::ranges::count(timers_->waiting, delay, &Timers::Timer::delay);
}

void ManualClock::wait_for_timer(Duration delay) const {
  wait_until("a timer of " + std::to_string(delay / 1ms) + " ms is set",
             [&] { return pending(delay) > 0; });
}

void ManualClock::fire(Duration delay) {
  wait_for_timer(delay);
  timers_->fire_first([&](const Timers::Timer& timer) { return timer.delay == delay; });
}

}  // namespace talvora::test
