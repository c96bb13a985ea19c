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

  /// The timers of the real clock that took over those still waiting here, by id.
  struct HandedOver {
    int id;
    runtime::CancelTimer cancel;
  };

  Instant now() override {
    const std::scoped_lock lock(mutex);
    return time;
  }

  runtime::CancelTimer call_after(Duration delay, std::function<void()> callback) override {
    const std::scoped_lock lock(mutex);
    // From a task that fetched this clock just before it was replaced.
    if (stopped) return runtime::call_after(delay, std::move(callback));
    waiting.push_back({++last_id, delay, time + delay, std::move(callback)});
    return [self = shared_from_this(), id = last_id] {
      std::unique_lock lock(self->mutex);
      std::erase_if(self->waiting, [&](const Timer& timer) { return timer.id == id; });
      const auto handed = std::ranges::find(self->handed_over, id, &HandedOver::id);
      if (handed == self->handed_over.end()) return;
      const auto cancel = std::move(handed->cancel);
      self->handed_over.erase(handed);
      lock.unlock();
      cancel();
    };
  }

  /// Sets the real clock to fire what still waits here once what is left of its delay has passed.
  /// A task asleep on a dropped timer would never wake, and never free what it holds.
  void hand_over() {
    const std::scoped_lock lock(mutex);
    stopped = true;
    for (auto& timer : std::exchange(waiting, {})) {
      const Duration left = std::max(timer.deadline - time, Duration::zero());
      handed_over.push_back({timer.id, runtime::call_after(left, std::move(timer.callback))});
    }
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
  std::vector<HandedOver> handed_over;
  bool stopped = false;
  int last_id = 0;
};

ManualClock::ManualClock() : timers_(std::make_shared<Timers>()) { runtime::set_clock(timers_); }
ManualClock::~ManualClock() {
  runtime::set_clock(nullptr);
  timers_->hand_over();
}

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
