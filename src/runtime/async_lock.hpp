#pragma once

#include <coroutine>
#include <deque>
#include <mutex>
#include <utility>
#include <variant>

#include "runtime/mutex.hpp"
#include "runtime/task.hpp"

namespace talvora::runtime {

namespace detail {

/// A reader-writer lock that serves its waiters strictly in order of arrival.
class FairLock {
 public:
  enum class Access { Shared, Exclusive };

  class Hold {
   public:
    explicit Hold(FairLock& lock) : lock_(&lock) {}
    Hold(Hold&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
    ~Hold() { unlock(); }
    void unlock() {
      if (lock_) std::exchange(lock_, nullptr)->release();
    }

   private:
    FairLock* lock_;
  };

  template <class T>
  Task<Guard<T, Hold>> guard(T& value, Access access) {
    co_await acquire(access);
    co_return Guard<T, Hold>(value, Hold(*this));
  }

 private:
  struct Waiter {
    Access access;
    std::coroutine_handle<> coroutine;
  };

  Task<> acquire(Access access);
  void release();
  bool try_grant(Access access);

  std::mutex mutex_;
  std::deque<Waiter> waiters_;
  int holders_ = 0;
  Access held_as_ = Access::Shared;
};

}  // namespace detail

template <class T>
using AsyncGuard = Guard<T, detail::FairLock::Hold>;

/// A value behind a first-come, first-served lock that may be held across `co_await`.
template <class T = std::monostate>
class AsyncMutex {
 public:
  template <class... Args>
  explicit AsyncMutex(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Task<AsyncGuard<T>> lock() { return lock_.guard(value_, detail::FairLock::Access::Exclusive); }

 private:
  detail::FairLock lock_;
  T value_;
};

/// A value with many readers or one writer. A waiting writer holds back later readers.
template <class T>
class AsyncRwLock {
 public:
  template <class... Args>
  explicit AsyncRwLock(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Task<AsyncGuard<const T>> read() {
    return lock_.guard(std::as_const(value_), detail::FairLock::Access::Shared);
  }
  Task<AsyncGuard<T>> write() { return lock_.guard(value_, detail::FairLock::Access::Exclusive); }

 private:
  detail::FairLock lock_;
  T value_;
};

}  // namespace talvora::runtime
