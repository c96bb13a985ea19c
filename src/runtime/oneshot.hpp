#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "runtime/clock.hpp"
#include "runtime/suspend_unless.hpp"

namespace talvora::runtime {

/// One value handed from any thread or callback to one waiting task. Copies share the value.
template <class T = std::monostate>
class Oneshot {
 public:
  /// Only the first value counts.
  void set(T value = {}) const { state_->settle(std::move(value)); }

  Task<T> wait() const {
    std::optional<T> value = co_await settled(state_);
    co_return std::move(*value);
  }

  /// The value, or none when `limit` passes first.
  Task<std::optional<T>> wait_for(Duration limit) const {
    CancelTimer cancel_timer = call_after(limit, [weak = std::weak_ptr(state_)] {
      if (const auto state = weak.lock()) state->settle(std::nullopt);
    });
    return settled(state_, std::move(cancel_timer));
  }

 private:
  struct State {
    std::mutex mutex;
    bool done = false;
    std::optional<T> value;
    std::coroutine_handle<> waiter;

    void settle(std::optional<T> outcome) {
      const std::scoped_lock lock(mutex);
      if (std::exchange(done, true)) return;
      if (outcome) value.emplace(std::move(*outcome));
      if (waiter) detail::resume_on_worker(waiter);
    }
  };

  static Task<std::optional<T>> settled(std::shared_ptr<State> state) {
    auto try_finish = [&](std::coroutine_handle<> self) {
      state->waiter = self;
      return state->done;
    };
    co_await detail::SuspendUnless(state->mutex, try_finish);
    co_return std::move(state->value);
  }

  static Task<std::optional<T>> settled(std::shared_ptr<State> state, CancelTimer cancel_timer) {
    std::optional<T> value = co_await settled(state);
    cancel_timer();
    co_return value;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace talvora::runtime
