#include "runtime/runtime.hpp"

#include <pthread.h>

#include <algorithm>
#include <boost/asio/defer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <thread>

#include "log/log.hpp"

namespace talvora::runtime {
namespace {

namespace asio = boost::asio;

// Enough for a burst of stalled HTTP transfers to leave room for a dictation's own calls.
constexpr unsigned kBlockingThreads = 16;

void log_escaped_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    log::error("Task failed: {}", error.what());
  } catch (...) {
    log::error("Task failed with an unknown exception");
  }
}

void serve(asio::io_context& context, const char* thread_name) {
  pthread_setname_np(pthread_self(), thread_name);
  const auto keep_running = asio::make_work_guard(context);
  for (;;) {
    try {
      context.run();
    } catch (...) {
      log_escaped_exception();
    }
  }
}

// Never destroyed: its threads run until the process ends.
asio::io_context& start_pool(unsigned threads, const char* thread_name) {
  auto& context = *new asio::io_context;
  while (threads--) std::thread(serve, std::ref(context), thread_name).detach();
  return context;
}

/// A coroutine that nobody awaits; it frees itself when it ends.
struct Detached {
  struct promise_type {
    Detached get_return_object() { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { log_escaped_exception(); }
  };
};

Detached run_detached(Task<> task) { co_await task; }

Task<> on_worker(Task<> task) {
  co_await detail::Hop<detail::resume_on_worker>();
  co_await task;
}

}  // namespace

asio::io_context& io_context() {
  static auto& workers = start_pool(std::max(2u, std::thread::hardware_concurrency()), "worker");
  return workers;
}

void spawn(Task<> task) { run_detached(on_worker(std::move(task))); }

void spawn_here(Task<> task) { run_detached(std::move(task)); }

// From a worker, the coroutine follows the running one on the same thread, which wakes no other:
// a task that hands each audio frame to the next would otherwise wake a thread at every hand-off.
// No worker ever blocks, so the wait is only until the running one next suspends.
void detail::resume_on_worker(std::coroutine_handle<> coroutine) {
  asio::defer(io_context(), [coroutine] { coroutine.resume(); });
}

void detail::resume_on_blocking_pool(std::coroutine_handle<> coroutine) {
  static auto& pool = start_pool(kBlockingThreads, "blocking");
  asio::post(pool, [coroutine] { coroutine.resume(); });
}

}  // namespace talvora::runtime
