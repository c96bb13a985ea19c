/*
 * Exercises the bounded stage between the recorder's unbounded channel and the consumer. It passes
 * chunks on in order, drops new ones when its queue of three is full or its receiver is gone, and
 * counts the drops in a shared counter. Closing the recorder's sender ends it after the chunks
 * already queued.
 */
#include "audio/pipeline.hpp"

#include <gmock/gmock.h>

#include "support/audio.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"
#include "support/wait.hpp"

namespace talvora::audio {
namespace {

using namespace test;
using testing::ElementsAre;

class AudioPipelineTest : public testing::Test {
 protected:
  // Each chunk carries its own running number as its one byte, so the output shows which chunks
  // survived.
  void record(int chunks) {
    for (int i = 0; i < chunks; ++i, ++next) channel.sender.try_push({{next}, next});
  }
  // Moves the sender into a local that dies on return, which closes the channel.
  void end_recording() { const auto last_sender = std::move(channel.sender); }
  void wait_for_drops(std::size_t total) {
    wait_until("chunks are dropped", [&] { return *pipeline.total_dropped == total; });
  }

  ManualClock clock;
  LogCapture log;
  ChunkChannel::Ends channel = ChunkChannel::create(ChunkChannel::kUnbounded);
  // Takes over the receiver of the channel, which must therefore be declared first.
  AudioPipeline pipeline = AudioPipeline::spawn_from_recorder(std::move(channel.receiver), 3);
  std::uint8_t next = 0;
};

TEST_F(AudioPipelineTest, DropsTheNewestWhenFullAndClosesAfterTheLastChunk) {
  record(5);
  // Of chunks 0 to 4 the queue holds 0, 1 and 2, so 3 and 4 are dropped. Taking out chunk 0 makes
  // room for chunk 5.
  wait_for_drops(2);
  EXPECT_EQ(runtime::block_on(pipeline.receiver.pop()), Bytes{0});
  record(1);
  end_recording();
  EXPECT_THAT(receive_all(pipeline.receiver), ElementsAre(Bytes{1}, Bytes{2}, Bytes{5}));
  EXPECT_EQ(*pipeline.total_dropped, 2);
}

TEST_F(AudioPipelineTest, WarnsAtTheFirstDropThenOnceASecondAndEndsWithTheRecording) {
  { const auto gone = std::move(pipeline.receiver); }
  // The drops happen at 999, 1000, 1999 and 2000 ms, two each time. The first warns with a total
  // of 1; the next warning is due 1000 ms later, at 1999 ms, by when four have gone and the fifth
  // is counted.
  for (const auto pause : {999ms, 1ms, 999ms, 1ms}) {
    clock.advance(pause);
    record(2);
    // The drops must be counted before the clock moves on, or they would fall into a later
    // interval.
    wait_for_drops(next);
  }
  end_recording();
  // The running task shares the counter, so a use count of 1 shows that it has ended.
  EXPECT_TRUE(eventually([&] { return pipeline.total_dropped.use_count() == 1; }));
  EXPECT_THAT(log.lines(),
              ElementsAre("WARN Audio pipeline full, dropping frame. total_dropped=1",
                          "WARN Audio pipeline full, dropping frame. total_dropped=5"));
}

}  // namespace
}  // namespace talvora::audio
