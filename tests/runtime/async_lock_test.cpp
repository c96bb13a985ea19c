/*
 * Tests the coroutine locks, whose guards give access to the value and release the lock when they
 * go out of scope. One test counts under contention from many threads; the other queues readers
 * and writers in a fixed order on one lock.
 */
#include "runtime/async_lock.hpp"

#include <gmock/gmock.h>

#include "runtime/runtime.hpp"

namespace talvora::runtime {
namespace {

using testing::ElementsAre;

TEST(AsyncMutex, ExcludesUnderContentionAlsoAcrossASuspension) {
  AsyncMutex<int> counter;
  const auto add = [&]() -> Task<> {
    for (int i = 0; i < 500; ++i) {
      const auto value = co_await counter.lock();
      const int seen = *value;
      // Suspends between reading and writing back. A second holder let in here would make
      // increments vanish from the total of 8000.
      if (i % 10 == 0) co_await blocking([] {});
      *value = seen + 1;
    }
  };
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 16; ++i) threads.emplace_back([&] { block_on(add()); });
  }
  EXPECT_EQ(*block_on(counter.lock()), 16 * 500);
}

TEST(AsyncRwLock, ServesInOrderOfArrivalSoAWaitingWriterHoldsBackLaterReaders) {
  AsyncRwLock<int> lock(0);
  Mutex<std::vector<int>> seen;
  const auto read = [&]() -> Task<> {
    const auto value = co_await lock.read();
    seen.lock()->push_back(*value);
  };
  const auto write = [&](int next) -> Task<> {
    const auto value = co_await lock.write();
    *value = next;
  };

  // Held so that the first writer has to wait. The reader before it shares the lock and sees 0;
  // those after it queue.
  auto first_reader = block_on(lock.read());
  spawn_here(read());
  spawn_here(write(1));
  spawn_here(read());
  spawn_here(write(2));
  spawn_here(write(3));
  spawn_here(read());
  EXPECT_THAT(*seen.lock(), ElementsAre(0));

  first_reader.unlock();
  // Arrives last, so once it is granted all earlier tasks have had their turn.
  EXPECT_EQ(*block_on(lock.write()), 3);
  EXPECT_THAT(*seen.lock(), ElementsAre(0, 1, 3));
}

}  // namespace
}  // namespace talvora::runtime
