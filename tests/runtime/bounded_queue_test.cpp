/*
 * Tests a bounded queue between coroutines: waiting when full, closing from either end, and order
 * under load. The queue closes for the receiver once every sender is gone, so each test that
 * drains it must give up its own sender first.
 */
#include "runtime/bounded_queue.hpp"

#include <gmock/gmock.h>

#include "runtime/oneshot.hpp"
#include "runtime/runtime.hpp"

namespace talvora::runtime {
namespace {

using Queue = BoundedQueue<int>;
using testing::ElementsAre;

Task<std::vector<int>> drain(Queue::Receiver receiver) {
  std::vector<int> items;
  for (;;) {
    // An empty result means closed and fully drained, not merely empty for now.
    const auto item = co_await receiver.pop();
    if (!item) co_return items;
    items.push_back(*item);
  }
}

// Holds its sender by value, which keeps the queue open until the push is done.
Task<> push(Queue::Sender sender, int item, Oneshot<bool> result) {
  const bool queued = co_await sender.push(item);
  result.set(queued);
}

TEST(BoundedQueue, AFullQueueMakesPushesWaitInOrderAndDeliversAllBeforeItCloses) {
  auto [sender, receiver] = Queue::create(2);
  EXPECT_EQ(sender.try_push(1), PushResult::Queued);
  EXPECT_EQ(sender.try_push(2), PushResult::Queued);
  EXPECT_EQ(sender.try_push(0), PushResult::Full);
  spawn_here(push(sender, 3, {}));
  // Moving the last sender in lets the queue close after 4; otherwise drain would never return.
  spawn_here(push(std::move(sender), 4, {}));

  EXPECT_THAT(block_on(drain(std::move(receiver))), ElementsAre(1, 2, 3, 4));
}

TEST(BoundedQueue, WithoutAReceiverPushesDropTheirItems) {
  auto [sender, receiver] = Queue::create(1);
  sender.try_push(1);
  const Oneshot<bool> waiting_push;
  spawn_here(push(sender, 2, waiting_push));

  { const auto gone = std::move(receiver); }

  // The push already waiting for room is woken with false when the receiver goes.
  EXPECT_FALSE(block_on(waiting_push.wait()));
  EXPECT_FALSE(block_on(sender.push(3)));
  EXPECT_EQ(sender.try_push(4), PushResult::Closed);
}

TEST(BoundedQueue, ManySendersLoseNothingAndKeepTheirOwnOrder) {
  constexpr int kSenders = 16;
  constexpr int kItems = 2000;
  auto [sender, receiver] = Queue::create(4);
  const auto produce = [](Queue::Sender sender, int id) -> Task<> {
    // The item carries its sender and position: sender 3's fifth item is 3 * 2000 + 4 = 6004,
    // which divides back into 3 and 4.
    for (int i = 0; i < kItems; ++i) co_await sender.push(id * kItems + i);
  };
  for (int id = 1; id < kSenders; ++id) spawn(produce(sender, id));
  spawn(produce(std::move(sender), 0));

  std::vector<int> next(kSenders);
  for (const int item : block_on(drain(std::move(receiver)))) {
    // Per sender the positions must count up from 0, so a lost, repeated or reordered item fails
    // at once.
    ASSERT_EQ(item % kItems, next[item / kItems]++);
  }
  EXPECT_THAT(next, testing::Each(kItems));
}

}  // namespace
}  // namespace talvora::runtime
