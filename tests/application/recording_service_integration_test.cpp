/*
 * Runs dictations against a local speech server, a captured microphone and a clock moved by hand,
 * and checks the session states they announce. A dictation goes from starting to recording,
 * stopping and processing, and ends idle or in an error that clears after 1500 ms. The tests pin a
 * race by holding a lock that the service needs, such as the one on the connection or the
 * recorder, starting a command in the background and then letting go. Because timers fire only
 * when told to, a state that changes without a fired timer was changed by the event under test.
 */
#include "application/services/recording_service.hpp"

#include <gmock/gmock.h>

#include <csignal>

#include "audio/recorder.hpp"
#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"
#include "support/dictation_rig.hpp"
#include "support/wait.hpp"

namespace talvora::recording_service {
namespace {

using namespace std::chrono_literals;
using runtime::block_on;
using testing::ElementsAre;
using testing::IsEmpty;

class RecordingService : public testing::Test, public test::DictationRig {
 protected:
  /// While the guard lives, a start waits with its microphone open, and audio waits to be sent.
  auto hold_connection() { return block_on(backend.state.websocket_client->lock()); }

  void await_microphone(bool open) {
    test::wait_until("the microphone follows", [&] { return microphone_open() == open; });
  }

  /// The encoder logs no chunk, so a few of them are given the time it takes to capture them.
  void await_more_audio() { std::this_thread::sleep_for(150ms); }

  // Without an id the failure applies to whichever dictation is current; with one it is meant for
  // that dictation alone.
  void fail_session(const std::string& message, std::optional<DictationId> id = std::nullopt) {
    block_on(fail_recording_session_from_handles(backend.app, backend.state.recorder_panel,
                                                 backend.state.recording_session, message, id));
  }

  /// Fires the oldest timer of that length and waits for its task to end, which shows in the
  /// handles to the session.
  void fire_and_settle(runtime::Duration delay) {
    clock.fire(delay);
    // A finished task drops its handle to the session, so the use count falls to the idle holders
    // plus one for each pending timer. Checking the state before that could pass merely because
    // the task had not run yet.
    test::wait_until("only timers hold the session", [&] {
      const long timers = clock.pending(10s) + clock.pending(1500ms);
      return backend.state.recording_session.use_count() <= idle_holders_ + timers;
    });
  }

  // Counts the frames already on the latest connection first, since it may have carried an earlier
  // dictation, and then asks for five more.
  void expect_next_dictation_works() {
    const auto frames = speech.connections().back().audio_frames().size();
    record();
    speech.wait_for("audio", frames + 5);
    EXPECT_EQ(session(), "recording");
  }

 private:
  // Taken while the fixture is built, before a dictation adds handles of its own, so it serves as
  // the baseline for fire_and_settle.
  const long idle_holders_ = backend.state.recording_session.use_count();
};

TEST_F(RecordingService, StopsOnlyAfterTheAudioAndGivesUpOnTheFinalTextAfterTenSeconds) {
  record();
  // A second start is refused while the first dictation runs, and does not disturb it.
  EXPECT_EQ(backend.call("start_recording"), "error: 录音状态切换中，请稍候");
  speech.wait_for("audio");

  // With the connection held, captured audio piles up. The stop closes the microphone but has to
  // stay in "stopping" until the backlog has been sent, otherwise the end of the speech would be
  // lost.
  auto held = hold_connection();
  await_more_audio();
  auto stopped = backend.start("stop_recording");
  await_microphone(false);
  EXPECT_EQ(session(), "stopping");
  held.unlock();
  stopped.wait();

  const auto record = speech.wait_for("stop_recording");
  EXPECT_THAT(record.violations(), IsEmpty());
  EXPECT_EQ(record.received().back(), "stop_recording");
  // The number of chunks the sender logs must equal the frames the server got, so nothing was
  // dropped on the way.
  EXPECT_TRUE(log.contains(fmt::format("ended: sent_chunks={},", record.audio_frames().size())));
  const auto start_lines = std::ranges::count_if(log.lines(), [](const std::string& line) {
    return line.starts_with("INFO Dictation start: first sample captured ") &&
           line.contains("ms, first frame sent ") && line.ends_with("ms after the press");
  });
  EXPECT_EQ(start_lines, 1);

  // Another stop during processing changes nothing: the announcements below hold a single
  // "stopping".
  stop();
  clock.fire(10s);
  await_session("idle");
  EXPECT_THAT(announced(), ElementsAre("recording", "stopping", "processing", "idle"));
  EXPECT_FALSE(backend.shell->panel->visible);
  EXPECT_TRUE(log.contains("WARN Recording processing timed out after 10000ms"));
}

// The stop arrives before there is a recording to end, so it is remembered while the session stays
// "starting". Once the connection is free the start still succeeds, and the remembered stop runs
// straight after it.
TEST_F(RecordingService, AStopWhileStartingIsCarriedOutAfterTheStart) {
  auto held = hold_connection();
  auto started = backend.start("start_recording");
  await_microphone(true);
  stop();
  EXPECT_EQ(session(), "starting");
  held.unlock();

  EXPECT_EQ(test::describe(started.get()), "null");
  EXPECT_THAT(announced(), ElementsAre("recording", "stopping", "processing"));
  EXPECT_FALSE(microphone_open());
  EXPECT_THAT(speech.wait_for("stop_recording").violations(), IsEmpty());
}

TEST_F(RecordingService, AFailureWhileStartingIsNotOverwritten) {
  auto held = hold_connection();
  auto started = backend.start("start_recording");
  await_microphone(true);
  // Fails the session while its start is waiting for the connection. When the start resumes it
  // must notice this and give up; the single announcement shows that it did not report "recording"
  // over the error.
  fail_session("broken");
  held.unlock();

  EXPECT_EQ(test::describe(started.get()), "error: 启动录音失败");
  EXPECT_THAT(announced(), ElementsAre("error: broken"));
  EXPECT_FALSE(microphone_open());
  expect_next_dictation_works();
}

TEST_F(RecordingService, AFailedStartThatIsStillUnderWayLeavesTheNextOneAlone) {
  auto held = hold_connection();
  auto first = backend.start("start_recording");
  await_microphone(true);
  fail_session("broken");
  // Two starts now wait for the same connection, the first of them already failed. On waking, the
  // first must return its error without closing the microphone or changing the state that now
  // belong to the second.
  auto second = backend.start("start_recording");
  await_session("starting");
  held.unlock();

  EXPECT_EQ(test::describe(first.get()), "error: 启动录音失败");
  EXPECT_EQ(test::describe(second.get()), "null");
  clock.advance(100ms);
  speech.wait_for("audio", 5);
  EXPECT_THAT(announced(), ElementsAre("error: broken", "recording"));
  EXPECT_TRUE(microphone_open());
}

TEST_F(RecordingService, WhatIsLeftOfAFailedRecordingLeavesTheNextOneAlone) {
  record();
  // Keeps the id of the dictation that is about to fail, to send a late failure in its name
  // further down.
  const DictationId first = block_on(backend.state.recording_session->lock())->dictation;

  // The failed recording cannot close its microphone before the next dictation has begun.
  auto recorder = backend.state.audio_recorder->lock();
  speech.run(R"([{"error": "busy"}])");
  await_session("error: busy");
  auto second = backend.start("start_recording");
  await_session("starting");
  recorder.unlock();

  EXPECT_EQ(test::describe(second.get()), "null");
  // The late failure carries the first dictation's id, so it must not touch the second; no "error:
  // late" is announced.
  fail_session("late", first);
  const auto frames = speech.wait_for("start_recording", 2).audio_frames().size();
  clock.advance(100ms);
  speech.wait_for("audio", frames + 5);
  EXPECT_THAT(announced(), ElementsAre("recording", "error: busy", "recording"));
  EXPECT_TRUE(microphone_open());
}

TEST_F(RecordingService, TheTimersOfAnEarlierDictationDoNotCloseALaterOne) {
  record();
  stop();
  // The text ends the first dictation, but its 10 s timer is still pending when the second one
  // starts to wait.
  server_sends(R"([{"ai_complete": "one"}])");
  record();
  stop();
  // The oldest timer belongs to the finished dictation and must leave the second in "processing".
  // The next one fired is the second's own and closes it.
  fire_and_settle(10s);
  EXPECT_EQ(session(), "processing");
  clock.fire(10s);
  await_session("idle");

  // The second dictation starts and fails before the first error has cleared, which leaves two
  // 1500 ms timers. The first of them must not hide the second message.
  for (const char* message : {"first", "second"}) {
    record();
    fail_session(message);
  }
  fire_and_settle(1500ms);
  EXPECT_EQ(session(), "error: second");
  EXPECT_TRUE(backend.shell->panel->visible);
  clock.fire(1500ms);
  await_session("idle");
  EXPECT_FALSE(backend.shell->panel->visible);
}

TEST_F(RecordingService, AStartWithoutAConnectionClosesTheMicrophone) {
  backend.value("disconnect_from_server");
  // The disconnect is announced by the connection's handler, so waiting for the event keeps that
  // handler from running into the start below.
  test::wait_until("the connection's handler ends",
                   [&] { return !backend.shell->states("connection-state-changed").empty(); });
  EXPECT_EQ(backend.call("start_recording"), "error: 启动录音失败");
  EXPECT_THAT(announced(), ElementsAre("error: 录音连接不可用，无法开始会话"));
  EXPECT_TRUE(log.contains("WARN Dictation failed to start: 录音连接不可用，无法开始会话"));
  EXPECT_FALSE(microphone_open());

  backend.value("connect_to_server");
  expect_next_dictation_works();
}

TEST_F(RecordingService, ALostMicrophoneFailsTheRecordingAndTheNextStart) {
  record();
  // Killing the capturing process makes the audio stream end with an error in mid-recording. No
  // microphone is left for the next start either, so that one fails too.
  kill(microphone.pid(), SIGKILL);
  test::wait_until("the session fails",
                   [&] { return session().starts_with("error: 音频流异常: "); });
  await_microphone(false);

  EXPECT_EQ(backend.call("start_recording"), "error: 启动录音失败");
  EXPECT_EQ(announced().back(), "error: failed_to_start_recording");
  EXPECT_EQ(clock.pending(1500ms), 1u) << "only the first failure clears by itself";
}

TEST_F(RecordingService, ALinkLostInTheWarmUpFailsTheDictationAtOnce) {
  // The clock has not moved since the press, so no audio has been forwarded when the link drops.
  backend.value("start_recording");
  speech.run(R"([{"drop": true}])");
  await_session("error: 录音连接已中断");
  await_microphone(false);

  // Lets the forwarding task go past its warm-up. It must end with sent_chunks=0 and not send to a
  // connection opened later.
  clock.advance(100ms);
  test::wait_until("the forwarding ends",
                   [&] { return log.contains("Audio forwarding task ended: sent_chunks=0, "); });
  EXPECT_EQ(speech.connections().front().audio_frames().size(), 0u);
}

TEST_F(RecordingService, ALostLinkFailsTheDictationThatWaitsForItsTextAtOnce) {
  record();
  stop();
  ASSERT_EQ(session(), "processing");
  speech.run(R"([{"drop": true}])");

  // Time stands still, so this is not the end of the 10 s wait for the text.
  await_session("error: 录音连接已中断");
  EXPECT_TRUE(backend.shell->panel->visible);
  clock.fire(1500ms);
  await_session("idle");
  EXPECT_FALSE(backend.shell->panel->visible);
  // A second connection shows that the client reconnected by itself, without a call from the test.
  ASSERT_TRUE(test::eventually([&] { return speech.connections().size() == 2; }));
  expect_next_dictation_works();
}

TEST_F(RecordingService, AStartDuringAReconnectWaitsForItAndRecordsOnTheNewLink) {
  server.control("override", {{"path", "/api/ws"}, {"stall", true}});
  speech.run(R"([{"drop": true}])");
  // The timer for the connect limit is set once the reconnect attempt is under way, so the start
  // below is sure to meet it and not the dead link.
  clock.wait_for_timer(network::WebSocketClient::kConnectLimit);

  auto started = backend.start("start_recording");
  await_microphone(true);
  // This is real time, not the manual clock: it gives a start that wrongly failed or went ahead
  // the chance to show itself.
  EXPECT_EQ(started.wait_for(100ms), std::future_status::timeout);
  EXPECT_EQ(session(), "starting");
  server.control("release");

  EXPECT_EQ(test::describe(started.get()), "null");
  EXPECT_EQ(session(), "recording");
  // The start request went out once, on the second connection, and the dropped one received
  // nothing.
  EXPECT_EQ(speech.wait_for("start_recording").contexts().size(), 1u);
  EXPECT_EQ(speech.connections().size(), 2u);
  EXPECT_THAT(speech.connections().front().received(), IsEmpty());
}

TEST_F(RecordingService, AStalledLinkHoldsUpNeitherAStopNorAStart) {
  record();
  stall_link();
  await_more_audio();
  auto stopped = backend.start("stop_recording");
  // A stop gives the stalled link 2 s to take what is left and then moves on to "processing", from
  // where the usual 10 s limit leads to idle.
  clock.fire(2s);
  stopped.wait();
  EXPECT_EQ(session(), "processing");
  clock.fire(10s);
  await_session("idle");

  auto started = backend.start("start_recording");
  // The start request has a limit of 5 s. When it runs out the start fails and the microphone is
  // closed again.
  clock.fire(5s);
  EXPECT_EQ(test::describe(started.get()), "error: 启动录音失败");
  EXPECT_EQ(session(), "error: 启动录音会话失败，无法发送开始请求");
  EXPECT_FALSE(microphone_open());
}

// The recorder is replaced directly, past the settings, so the announced encoding has to come from
// the recorder itself. Its device does not exist, so recording falls back to the default one and
// says so in one event.
TEST_F(RecordingService, AnnouncesTheRecordersOwnFormatAndItsFallback) {
  *backend.state.audio_recorder->lock() = audio::AudioRecorder(
      {.device_name = "unplugged", .encoding = audio::AudioEncoding::Pcm16Bit});
  record();
  EXPECT_EQ(speech.wait_for("start_recording").contexts()[0]["audio_context"]["encoding"],
            "pcm_16bit");
  const auto events = backend.shell->payloads("app-event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "device_fallback");
  EXPECT_EQ(events[0]["payload"]["device"], "default");
}

}  // namespace
}  // namespace talvora::recording_service
