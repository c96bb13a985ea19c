#pragma once

#include <coroutine>
#include <functional>
#include <future>
#include <type_traits>

#include "runtime/task.hpp"

namespace boost::asio {
class io_context;
}

/// The process-wide asynchronous runtime. It starts on first use and is never stopped.
namespace talvora::runtime {

/// The context that the workers run, for modules that do their own I/O with Asio.
boost::asio::io_context& io_context();

/// Runs `task` detached on the workers. An exception that leaves it is logged.
void spawn(Task<> task);

/// Like `spawn`, but the task runs on the calling thread until it first waits. Tasks spawned this
/// way one after the other reach a lock or a queue in that order.
void spawn_here(Task<> task);

namespace detail {

void resume_on_worker(std::coroutine_handle<> coroutine);
void resume_on_blocking_pool(std::coroutine_handle<> coroutine);

template <auto resume>
struct Hop : std::suspend_always {
  void await_suspend(std::coroutine_handle<> coroutine) const { resume(coroutine); }
};

template <class T>
Task<> fulfil(Task<T> task, std::promise<T> promise) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      promise.set_value();
    } else {
      T value = co_await task;
      promise.set_value(std::move(value));
    }
  } catch (...) {
    promise.set_exception(std::current_exception());
  }
}

}  // namespace detail

/// Runs `task` on the workers and waits for it. For plain threads only, never for a worker.
template <class T>
T block_on(Task<T> task) {
  std::promise<T> promise;
  auto future = promise.get_future();
  spawn(detail::fulfil(std::move(task), std::move(promise)));
  return future.get();
}

/// Calls `fn` on the blocking pool and resumes on a worker with its result.
template <class Fn, class T = std::invoke_result_t<Fn&>>
Task<T> blocking(Fn fn) {
  detail::Outcome<T> outcome;
  co_await detail::Hop<detail::resume_on_blocking_pool>();
  try {
    if constexpr (std::is_void_v<T>) {
      fn();
    } else {
      outcome.return_value(fn());
    }
  } catch (...) {
    outcome.unhandled_exception();
  }
  co_await detail::Hop<detail::resume_on_worker>();
  co_return outcome.take();
}

}  // namespace talvora::runtime
