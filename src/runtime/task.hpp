#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace talvora::runtime {

namespace detail {

/// How a piece of work ended: with a value or with an exception.
template <class T>
class Outcome {
 public:
  void return_value(T value) { value_.emplace(std::move(value)); }
  void unhandled_exception() { error_ = std::current_exception(); }
  T take() {
    if (error_) std::rethrow_exception(error_);
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
};

template <>
class Outcome<void> {
 public:
  void return_void() {}
  void unhandled_exception() { error_ = std::current_exception(); }
  void take() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr error_;
};

}  // namespace detail

/// The result of a coroutine. It starts when it is awaited, or handed to `spawn` or `block_on`.
template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type : detail::Outcome<T> {
    std::coroutine_handle<> caller;
    // The caller's suspension races with this task's end; whichever comes second goes on with
    // the caller. A task that never waits thus returns like a call, without growing the stack.
    std::atomic<bool> rendezvous = false;

    struct FinalAwaiter : std::suspend_always {
      std::coroutine_handle<> await_suspend(Handle self) noexcept {
        auto& promise = self.promise();
        if (promise.rendezvous.exchange(true)) return promise.caller;
        return std::noop_coroutine();
      }
    };

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> caller) {
    auto& promise = handle_.promise();
    promise.caller = caller;
    handle_.resume();
    return !promise.rendezvous.exchange(true);
  }
  T await_resume() { return handle_.promise().take(); }

 private:
  explicit Task(Handle handle) : handle_(handle) {}

  Handle handle_;
};

}  // namespace talvora::runtime

namespace talvora {
using runtime::Task;
}
