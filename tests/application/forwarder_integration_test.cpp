/*
 * Feeds one forwarder by hand and checks which chunks reach the server, what its closing log line
 * counts and how a lost connection fails the dictation. Chunks are buffered, ten at most, until
 * 100 ms have passed on the clock, and then sent directly. Tests set the clock, feed chunks and
 * call finish(), after which the counts are final.
 */
#include "application/services/recording_service/forwarder.hpp"

#include <gmock/gmock.h>

#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"
#include "support/dictation_rig.hpp"

namespace talvora::recording_service {
namespace {

using namespace std::chrono_literals;
using runtime::block_on;
using testing::ElementsAre;

/// A forwarder that is fed by hand, with chunks of one byte.
class Forwarder : public testing::Test, public test::DictationRig {
 protected:
  Forwarder() {
    // Room for 32 chunks covers the largest feed of 30, since try_push does not wait for space.
    auto [sender, receiver] = audio::AudioPipeline::Queue::create(32);
    sender_ = std::move(sender);
    const Dictation dictation{backend.app, backend.state.recorder_panel,
                              backend.state.recording_session,
                              *block_on(begin_dictation(backend.state, backend.app))};
    // Gets both the shared slot and the client it begins with, so it can tell when the slot is
    // empty or holds another.
    forwarding =
        spawn_forwarder(dictation, {backend.state.websocket_client, client},
                        {std::move(receiver), std::make_shared<std::atomic<std::size_t>>()},
                        {runtime::now(), nullptr});
  }

  void feed(std::uint8_t first, std::uint8_t last) {
    // `last` must stay below 255, or the 8-bit counter would wrap to 0 and the loop never end.
    for (auto chunk = first; chunk <= last; ++chunk) sender_->try_push({chunk});
  }
  void finish() {
    // Dropping the sender closes the queue, which is what lets the forwarder end.
    sender_.reset();
    block_on(forwarding.ended.wait());
  }
  // Gets past the buffering with chunk 0, which later counts as one sent chunk.
  void warm_up() {
    clock.advance(100ms);
    feed(0, 0);
    speech.wait_for("audio");
  }
  /// Ends the link under the forwarder's feet. The service's watch on the link's end waits
  /// behind the connect lock meanwhile, so the forwarder meets the failed sends, not an empty slot.
  void break_link() {
    held_connect_lock_.emplace(block_on(backend.state.connect_lock->lock()));
    block_on(client->disconnect());
  }
  void replace_client() {
    *block_on(backend.state.websocket_client->lock()) =
        std::make_shared<network::WebSocketClient>(network::WebSocketConfig());
  }

  const Shared<network::WebSocketClient> client = *block_on(backend.state.websocket_client->lock());
  Forwarding forwarding;

 private:
  std::optional<audio::AudioPipeline::Queue::Sender> sender_;
  std::optional<decltype(block_on(backend.state.connect_lock->lock()))> held_connect_lock_;
};

TEST_F(Forwarder, SendsTheTenNewestChunksOfARecordingThatEndsWithinTheWarmUp) {
  // One millisecond short of the warm-up, so all 12 chunks are buffered: 1 and 2 are pushed out,
  // and the end sends 3 to 12.
  clock.advance(99ms);
  feed(1, 12);
  finish();
  std::vector<int> chunks;
  for (const auto& frame : speech.wait_for("audio", 10).audio_frames()) {
    chunks.push_back(frame.payload.at(0));
  }
  EXPECT_THAT(chunks, ElementsAre(3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  // The first overflow is told at once, however early it comes.
  EXPECT_EQ(
      std::ranges::count(log.lines(), "WARN Audio warmup buffer overflow, dropping oldest chunk"),
      1);
  EXPECT_TRUE(log.contains("sent_chunks=10, send_failures=0, dropped_frames=2, warmup_ms=100"));
}

TEST_F(Forwarder, SendsNothingOnceCancelledAndCountsWhatItDiscards) {
  feed(1, 3);
  *forwarding.cancelled = true;
  finish();
  EXPECT_TRUE(log.contains("sent_chunks=0, send_failures=0, dropped_frames="));
  // The test leaves the exact number open and asks only that it is not zero.
  EXPECT_FALSE(log.contains("dropped_frames=0"));
  EXPECT_TRUE(
      log.contains("INFO Dictation start: no sample captured, no frame sent after the press"));
}

TEST_F(Forwarder, FailsTheDictationAtTheFirstFailedFlush) {
  break_link();
  clock.advance(100ms);
  feed(1, 30);
  await_session("error: 发送录音数据失败，连接可能已中断");
  finish();
  // Many chunks are waiting, but the flush gives up at the first failure instead of logging one
  // for each.
  EXPECT_EQ(std::ranges::count(log.lines(), "ERROR Failed to send buffered audio chunk"), 1);
  EXPECT_TRUE(log.contains("sent_chunks=0, send_failures=1,"));
}

TEST_F(Forwarder, FailsTheDictationAtTheThirdFailedDirectSend) {
  warm_up();
  break_link();
  feed(1, 5);
  finish();
  EXPECT_EQ(session(), "error: 发送录音数据失败，连接可能已中断");
  // The one sent chunk is from warm_up(). Chunks 1 to 3 fail, and the third failure ends the
  // dictation.
  EXPECT_TRUE(log.contains("sent_chunks=1, send_failures=3, dropped_frames=0, warmup_ms=100"));
}

TEST_F(Forwarder, TakesAnotherConnectionForALostOne) {
  warm_up();
  // The slot is not empty here but holds a different client, which must count as a loss too.
  replace_client();
  feed(1, 1);
  finish();
  EXPECT_EQ(session(), "error: 录音连接已断开");
  EXPECT_TRUE(log.contains("WARN WebSocket disconnected during audio forwarding"));
}

TEST_F(Forwarder, NoticesALostConnectionAfterTheWarmUp) {
  // Emptied before the warm-up is over, so the loss is met when the buffer is due, which has a log
  // line of its own.
  block_on(backend.state.websocket_client->lock())->reset();
  clock.advance(100ms);
  feed(1, 1);
  finish();
  EXPECT_EQ(session(), "error: 录音连接已断开");
  EXPECT_TRUE(log.contains("WARN WebSocket disconnected during audio buffering"));
}

}  // namespace
}  // namespace talvora::recording_service
