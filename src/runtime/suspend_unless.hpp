#pragma once

#include <coroutine>
#include <mutex>

#include "runtime/runtime.hpp"

namespace talvora::runtime::detail {

/// Suspends the awaiting coroutine unless `try_finish`, called under `mutex`, answers true.
/// When it answers false it must have left the coroutine where someone will resume it.
template <class TryFinish>
class SuspendUnless : public std::suspend_always {
 public:
  SuspendUnless(std::mutex& mutex, TryFinish& try_finish)
      : mutex_(mutex), try_finish_(try_finish) {}

  bool await_suspend(std::coroutine_handle<> coroutine) {
    const std::scoped_lock lock(mutex_);
    return !try_finish_(coroutine);
  }

 private:
  std::mutex& mutex_;
  TryFinish& try_finish_;
};

}  // namespace talvora::runtime::detail
