#pragma once

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace talvora::runtime {

/// Access to a value for as long as `Hold` keeps its lock.
template <class T, class Hold>
class [[nodiscard]] Guard {
 public:
  Guard(T& value, Hold hold) : value_(&value), hold_(std::move(hold)) {}

  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

  /// Releases the lock before the end of the scope.
  void unlock() {
    value_ = nullptr;
    hold_.unlock();
  }

 private:
  T* value_;
  Hold hold_;
};

/// A value behind a blocking mutex. Never hold its guard across `co_await`.
template <class T>
class Mutex {
 public:
  template <class... Args>
  explicit Mutex(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Guard<T, std::unique_lock<std::mutex>> lock() { return {value_, std::unique_lock(mutex_)}; }

 private:
  std::mutex mutex_;
  T value_;
};

/// A value behind a blocking reader-writer lock. Never hold a guard across `co_await`.
template <class T>
class RwLock {
 public:
  template <class... Args>
  explicit RwLock(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Guard<const T, std::shared_lock<std::shared_mutex>> read() const {
    return {value_, std::shared_lock(mutex_)};
  }
  Guard<T, std::unique_lock<std::shared_mutex>> write() {
    return {value_, std::unique_lock(mutex_)};
  }

 private:
  mutable std::shared_mutex mutex_;
  T value_;
};

}  // namespace talvora::runtime
