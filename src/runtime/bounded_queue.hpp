#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "runtime/suspend_unless.hpp"

namespace talvora::runtime {

enum class PushResult { Queued, Full, Closed };

/// A queue from many senders to one receiver. It closes when its last sender is gone and still
/// delivers what it holds; once the receiver is gone, pushed items are dropped.
template <class T>
class BoundedQueue {
 public:
  static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

  class Sender {
   public:
    /// Waits while the queue is full. False when the receiver is gone.
    Task<bool> push(T item) const { return BoundedQueue::push(queue_, std::move(item)); }

    /// Never waits, so it is safe from plain threads.
    PushResult try_push(T item) const {
      const std::scoped_lock lock(queue_->mutex_);
      return queue_->offer(item);
    }

    /// Like `try_push` for each of `items` in turn, under one lock, so that the receiver wakes
    /// once for all of them. Answers how many were queued; the rest stay in `items`.
    std::size_t try_push_all(std::span<T> items) const {
      const std::scoped_lock lock(queue_->mutex_);
      std::size_t queued = 0;
      for (T& item : items) queued += queue_->offer(item) == PushResult::Queued;
      return queued;
    }

    /// Whether a push would wait, at this moment.
    bool full() const {
      const std::scoped_lock lock(queue_->mutex_);
      return queue_->has_receiver_ && queue_->items_.size() >= queue_->capacity_;
    }

   private:
    friend BoundedQueue;
    explicit Sender(std::shared_ptr<BoundedQueue> queue)
        : queue_(queue.get(), [queue](BoundedQueue*) { queue->close_sending(); }) {}

    // Counts the senders; its deleter runs when the last one goes.
    std::shared_ptr<BoundedQueue> queue_;
  };

  class Receiver {
   public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;

    /// The next item, or none once the queue is closed and empty.
    Task<std::optional<T>> pop() { return queue_->pop(); }

   private:
    friend BoundedQueue;
    explicit Receiver(std::shared_ptr<BoundedQueue> queue)
        : queue_(queue.get(), [queue](BoundedQueue*) { queue->close_receiving(); }) {}

    std::shared_ptr<BoundedQueue> queue_;
  };

  struct Ends {
    Sender sender;
    Receiver receiver;
  };

  /// `capacity` is at least 1.
  static Ends create(std::size_t capacity) {
    const std::shared_ptr<BoundedQueue> queue(new BoundedQueue(capacity));
    return {Sender(queue), Receiver(queue)};
  }

 private:
  struct WaitingPush {
    T* item;
    bool* queued;
    std::coroutine_handle<> coroutine;
  };

  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

  static Task<bool> push(std::shared_ptr<BoundedQueue> queue, T item) {
    bool queued = false;
    auto try_finish = [&](std::coroutine_handle<> self) {
      const PushResult result = queue->offer(item);
      queued = result == PushResult::Queued;
      if (result != PushResult::Full) return true;
      queue->waiting_pushes_.push_back({&item, &queued, self});
      return false;
    };
    co_await detail::SuspendUnless(queue->mutex_, try_finish);
    co_return queued;
  }

  Task<std::optional<T>> pop() {
    auto try_finish = [&](std::coroutine_handle<> self) {
      if (!items_.empty() || !has_senders_) return true;
      waiting_pop_ = self;
      return false;
    };
    co_await detail::SuspendUnless(mutex_, try_finish);
    co_return take();
  }

  // Called under the lock; moves from `item` only when it is queued.
  PushResult offer(T& item) {
    if (!has_receiver_) return PushResult::Closed;
    if (items_.size() >= capacity_) return PushResult::Full;
    items_.push_back(std::move(item));
    wake_receiver();
    return PushResult::Queued;
  }

  std::optional<T> take() {
    const std::scoped_lock lock(mutex_);
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    // The freed place goes to the longest-waiting push, so no later one overtakes it.
    if (!waiting_pushes_.empty()) {
      const WaitingPush push = waiting_pushes_.front();
      waiting_pushes_.pop_front();
      items_.push_back(std::move(*push.item));
      *push.queued = true;
      detail::resume_on_worker(push.coroutine);
    }
    return item;
  }

  void wake_receiver() {
    if (waiting_pop_) detail::resume_on_worker(std::exchange(waiting_pop_, {}));
  }

  void close_sending() {
    const std::scoped_lock lock(mutex_);
    has_senders_ = false;
    wake_receiver();
  }

  void close_receiving() {
    std::deque<T> dropped;  // Destroyed after the lock is released: items may own senders.
    const std::scoped_lock lock(mutex_);
    has_receiver_ = false;
    dropped.swap(items_);
    for (const auto& push : std::exchange(waiting_pushes_, {})) {
      detail::resume_on_worker(push.coroutine);
    }
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::deque<T> items_;
  std::deque<WaitingPush> waiting_pushes_;
  std::coroutine_handle<> waiting_pop_;
  bool has_senders_ = true;
  bool has_receiver_ = true;
};

}  // namespace talvora::runtime
