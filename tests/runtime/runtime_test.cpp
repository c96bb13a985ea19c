/*
 * Tests how tasks run, fail, sleep and hand off blocking work, together with the one-shot value
 * and the manual clock that the other tests rely on. Tasks are either awaited through block_on,
 * which returns their result or rethrows, or spawned and observed through a flag or the log.
 * Because spawned work ends at its own pace, such checks poll with a helper.
 */
#include "runtime/runtime.hpp"

#include <gmock/gmock.h>

#include <latch>

#include "runtime/clock.hpp"
#include "runtime/oneshot.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"
#include "support/wait.hpp"

namespace talvora::runtime {
namespace {

using namespace std::chrono_literals;

Task<int> one() { co_return 1; }

Task<> throwing() {
  // Suspends first, so the exception is thrown after the task has been resumed.
  co_await sleep(1ms);
  throw std::runtime_error("boom");
}

TEST(Runtime, TasksThatNeverWaitDoNotGrowTheStack) {
  const auto sum = []() -> Task<int> {
    int total = 0;
    // Each awaited task finishes at once. If every resume added a stack frame, this many would
    // overflow the stack.
    for (int i = 0; i < 300'000; ++i) total += co_await one();
    co_return total;
  };
  EXPECT_EQ(block_on(sum()), 300'000);
}

TEST(Runtime, AnExceptionReachesTheAwaiterOrTheLog) {
  EXPECT_THROW(block_on(throwing()), std::runtime_error);
  EXPECT_THROW(block_on(blocking([] { throw std::runtime_error("boom"); })), std::runtime_error);

  const test::LogCapture logs;
  // Nobody awaits a spawned task, so the log is the only place its exception can go.
  spawn(throwing());
  EXPECT_TRUE(test::eventually([&] { return logs.contains("ERROR Task failed: boom"); }));
}

TEST(Runtime, BlockingCallsLeaveTheWorkersFree) {
  // Twice the hardware threads, enough to occupy every worker if blocking calls ran on them.
  const int calls = 2 * std::thread::hardware_concurrency();
  std::latch released(1);
  std::atomic<int> finished = 0;
  const auto block = [&]() -> Task<> {
    const int result = co_await blocking([&] { return released.wait(), 1; });
    finished += result;
  };
  for (int i = 0; i < calls; ++i) spawn(block());

  // Has to finish while all the calls are still held by the latch.
  EXPECT_EQ(block_on(one()), 1);
  released.count_down();
  EXPECT_TRUE(test::eventually([&] { return finished == calls; }));
}

TEST(Oneshot, DeliversTheFirstValueOrGivesUpAtTheLimit) {
  const Oneshot<int> answered;
  answered.set(1);
  // Ignored, since the first value stands.
  answered.set(2);
  EXPECT_EQ(block_on(answered.wait_for(1h)), 1);

  test::ManualClock clock;
  const Oneshot<int> late;
  // Waits on another thread, because this one has to move the clock.
  auto waiting = std::async([&] { return block_on(late.wait_for(1h)); });
  clock.fire(1h);
  // Too late: the wait has already ended at its limit with an empty result.
  late.set(1);
  EXPECT_EQ(waiting.get(), std::nullopt);
}

// Takes the flag as a shared pointer by value, so it lives as long as the coroutine even if the
// test has ended.
Task<> sleep_then_mark(Duration delay, std::shared_ptr<std::atomic<bool>> woke) {
  co_await sleep(delay);
  *woke = true;
}

TEST(ManualClock, WhatStillWaitsWhenItGoesWaitsOnInRealTime) {
  const auto woke = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> withdrawn_fired = false;
  CancelTimer withdraw;
  {
    test::ManualClock clock;
    spawn(sleep_then_mark(20ms, woke));
    // The sleep must be registered with the manual clock before that clock is destroyed.
    clock.wait_for_timer(20ms);
    withdraw = call_after(30ms, [&] { withdrawn_fired = true; });
  }
  // Cancelling still has to work after the clock that accepted the timer is gone.
  withdraw();
  EXPECT_TRUE(test::eventually([&] { return woke->load(); }));

  // Timers fire in the order of their deadlines, so this one comes after the withdrawn one would.
  const auto later = std::make_shared<std::atomic<bool>>(false);
  // 60 ms from here is later than the 30 ms set earlier, so once this has fired the withdrawn one
  // would have too.
  spawn(sleep_then_mark(60ms, later));
  EXPECT_TRUE(test::eventually([&] { return later->load(); }));
  EXPECT_FALSE(withdrawn_fired);
}

}  // namespace
}  // namespace talvora::runtime
