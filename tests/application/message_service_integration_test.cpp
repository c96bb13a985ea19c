/*
 * Plays the speech server's messages to a backend and checks the page's events, the inserted
 * texts, the history and the state of the session. The main question is which dictation a message
 * belongs to: a final text can come while none runs, while one is still recording, or after the
 * one it answers has given up waiting. record() and stop() frame a dictation, and server_sends()
 * plays a script of messages. A history line reads transcript, final text and seconds, with the
 * newest entry first.
 */
#include <gmock/gmock.h>

#include "application/services/recording_service.hpp"
#include "audio/recorder.hpp"
#include "infra/text_input/provider.hpp"
#include "runtime/runtime.hpp"
#include "support/dictation_rig.hpp"
#include "support/wait.hpp"

namespace talvora::message_service {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class MessageService : public testing::Test, public test::DictationRig {
 protected:
  /// Begins a dictation, with its panel, that gets no further than starting.
  void begin() {
    runtime::block_on(recording_service::begin_dictation(backend.state, backend.app));
    backend.value("show_recorder_panel");
  }
  bool panel_visible() const { return backend.shell->panel->visible; }
};

TEST_F(MessageService, ShowsInsertsAndStoresADictation) {
  record();
  // Stored as 2 seconds: the fraction is cut off, and the 5 s after the stop do not count.
  clock.advance(2800ms);
  stop();
  clock.advance(5s);
  backend.shell->clear_events();
  // The later transcript replaces the earlier one in the history. The error between them shows up
  // in no event and does not keep the final text from completing the dictation.
  server_sends(R"([{"transcript": "ni"}, {"transcript": "ni hao"}, {"error": "too late to count"},
                   {"ai_delta": "你"}, {"ai_complete": "你好。"}])");

  const auto idle = R"(recording-state-changed {"message":null,"state":"idle"})";
  EXPECT_THAT(backend.shell->events(),
              ElementsAre(R"(app-event {"payload":"ni","type":"transcript"})",
                          R"(app-event {"payload":"ni hao","type":"transcript"})",
                          R"(app-event {"payload":"你","type":"ai_delta"})",
                          R"(app-event {"payload":"你好。","type":"ai_complete"})", idle, idle,
                          "history-updated null"));
  EXPECT_THAT(inserted(), ElementsAre("你好。"));
  EXPECT_THAT(history(), ElementsAre("ni hao|你好。|2"));
  EXPECT_FALSE(panel_visible());
  // Counts characters, not bytes: the text has 3 characters but takes 9 bytes in UTF-8.
  EXPECT_TRUE(log.contains("INFO AI complete: 3 chars"));
}

TEST_F(MessageService, IgnoresWhatItCannotUse) {
  // Each is wrong in one way: text that is a number, data that is null, a string or an array, a
  // type in the wrong case, a binary frame, and an error with no dictation to fail.
  server_sends(R"([{"json": {"type": "ai_complete", "data": {"text": 5}}},
                   {"json": {"type": "ai_complete", "data": null}},
                   {"json": {"type": "ai_complete", "data": "text"}},
                   {"json": {"type": "transcript", "data": ["text"]}},
                   {"json": {"type": "AI_complete", "data": {"text": "x"}}},
                   {"binary": "BgAAAAAAAAAAAAAA"}, {"error": "nothing is running"}])");
  EXPECT_THAT(backend.shell->events(), IsEmpty());
  EXPECT_THAT(inserted(), IsEmpty());
}

TEST_F(MessageService, LogsTheTypesItKnowsAndOnlyTheLengthOfOthers) {
  server_sends(R"([{"json": {"type": "secret-token\nERROR talvora: forged", "data": {}}},
                   {"json": {"type": "AI_complete"}}, {"transcript": "x"}])");
  // 12 bytes for the first word, 1 for the newline that the JSON escape stands for and 21 for the
  // rest. Written out, that newline would begin a log line of its own.
  EXPECT_TRUE(log.contains("INFO Received JSON message of an unknown type of 34 bytes"));
  EXPECT_TRUE(log.contains("INFO Received JSON message of an unknown type of 11 bytes"));
  EXPECT_TRUE(log.contains("INFO Received JSON message: type=transcript"));
  for (const auto& line : log.lines()) {
    EXPECT_FALSE(line.contains("secret") || line.contains("AI_") || line.contains("forged"))
        << line;
  }
}

TEST_F(MessageService, StoresATextThatCouldNotBeInserted) {
  // A folder without programs as the PATH. The port is created after this, so that it finds no
  // tool to type with.
  const test::ScopedEnv no_tools("PATH", backend.data_dir.path());
  *backend.state.text_input->lock() = provider::create_text_input_port();
  server_sends(R"([{"ai_complete": "Keep me."}])");
  EXPECT_TRUE(log.contains("WARN Failed to insert text"));
  // No dictation was running, so the transcript and the seconds stay empty.
  EXPECT_THAT(history(), ElementsAre("|Keep me.|"));
}

TEST_F(MessageService, AServerErrorFailsTheRecordingAndItsTranscriptIsForgotten) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"transcript": "old"}, {"error": "额度不足"}])", "error: 额度不足"},
      {R"([{"json": {"type": "error", "data": null}}])", "error: Unknown error"},
      {R"([{"error": "stack backtrace: 0: main"}])", "error: 服务器错误，请稍后重试"},
  };
  for (const auto& [steps, shown] : cases) {
    record();
    server_sends(steps);
    EXPECT_EQ(session(), shown);
    EXPECT_FALSE(microphone_open());
  }

  record();
  stop();
  server_sends(R"([{"ai_complete": "New."}])");
  // A transcript kept from the failed rounds would stand before the first bar.
  EXPECT_THAT(history(), ElementsAre("|New.|1"));
}

TEST_F(MessageService, ALateFinalTextLeavesTheRunningDictationAlone) {
  // A dictation that stopped waiting for its text, which the server still owes.
  record();
  stop();
  // After a stop the dictation waits 10 s for its text and then goes idle without it.
  clock.fire(10s);
  await_session("idle");
  backend.shell->clear_events();

  record();
  server_sends(R"([{"transcript": "new"}, {"ai_complete": "Late."}])");
  EXPECT_TRUE(test::eventually([&] { return inserted() == std::vector<std::string>{"Late."}; }));
  // The late text is inserted, but the session does not change, and the single page event is the
  // transcript of the running dictation.
  EXPECT_THAT(announced(), ElementsAre("recording"));
  EXPECT_EQ(backend.shell->payloads("app-event").size(), 1u) << "the page would hide the panel";
  EXPECT_TRUE(panel_visible());
  EXPECT_TRUE(microphone_open());

  stop();
  server_sends(R"([{"ai_complete": "New."}])");
  // Here the next dictation is only starting, and a text that comes now must not end it either.
  begin();
  server_sends(R"([{"ai_complete": "Later."}])");
  EXPECT_EQ(session(), "starting");
  EXPECT_THAT(history(), ElementsAre("|Later.|", "new|New.|1", "|Late.|"));
}

TEST_F(MessageService, TextsWaitInOrderForTheShortcutToBeReleased) {
  record();
  stop();
  clock.fire(10s);
  await_session("idle");
  *backend.state.shortcut_pressed = true;
  record();
  server_sends(R"([{"ai_complete": "Late."}, {"transcript": "live"}])");
  // While the shortcut is held, its release is looked for every 20 ms. This timer shows that the
  // late text has begun to wait.
  clock.wait_for_timer(20ms);
  EXPECT_THAT(inserted(), IsEmpty());
  // Storing does not wait for the insertion.
  EXPECT_THAT(history(), ElementsAre("|Late.|"));

  *backend.state.shortcut_pressed = false;
  stop();
  speech.run(R"([{"ai_complete": "New."}])");
  // The transcript "live" and the final "New." make two. Only then is the timer fired, so that
  // both texts are waiting and their order is put to the test.
  ASSERT_TRUE(test::eventually([&] { return backend.shell->payloads("app-event").size() == 2; }));
  clock.fire(20ms);
  await_session("idle");
  EXPECT_THAT(inserted(), ElementsAre("Late.", "New."));
}

TEST_F(MessageService, AFinalTextDuringTheRecordingEndsItAsTheReleaseWould) {
  // An error answers a stop as well, so nothing is owed any more.
  record();
  stop();
  // Settles the first stop. Otherwise the final text below would pass for a late answer to it and
  // leave the recording running.
  server_sends(R"([{"error": "nothing heard"}])");
  clock.fire(10s);
  await_session("idle");
  backend.shell->clear_events();

  *backend.state.shortcut_pressed = true;
  record();
  clock.advance(3s);
  // The server has heard the longest dictation that it takes.
  speech.run(R"([{"transcript": "all of it"}, {"ai_complete": "All of it. "}])");
  // The second such message, as the first came from the stop() above.
  speech.wait_for("stop_recording", 2);
  await_session("stopping");
  EXPECT_FALSE(microphone_open());
  EXPECT_THAT(inserted(), IsEmpty()) << "the held shortcut would swallow it";

  *backend.state.shortcut_pressed = false;
  clock.fire(20ms);
  await_session("idle");
  // The entry is stored after the session has ended.
  server_sends("[]");
  EXPECT_THAT(inserted(), ElementsAre("All of it. "));
  EXPECT_THAT(history(), ElementsAre("all of it|All of it. |3"));
  EXPECT_FALSE(panel_visible());

  // The release that follows has nothing to stop and waits for no second text.
  stop();
  EXPECT_EQ(session(), "idle");
  EXPECT_THAT(announced(), ElementsAre("recording", "stopping", "idle", "idle"));
  // No 10 s timer is left, so the stop did not begin another wait for a text.
  EXPECT_EQ(clock.pending(10s), 0u);
}

TEST_F(MessageService, ANewLinkOwesNoAnswerToTheStopsOfTheOneBefore) {
  record();
  stop();
  // The stop before this was never answered. The debt must go with the link, or the final text on
  // the new one would be taken for a late answer and the recording would go on.
  speech.run(R"([{"drop": true}])");
  await_session("error: 录音连接已中断");
  // The error is shown for 1.5 s before the session returns to idle.
  clock.fire(1500ms);
  await_session("idle");
  ASSERT_TRUE(test::eventually([&] { return speech.connections().size() == 2; }));

  record();
  server_sends(R"([{"ai_complete": "All of it. "}])");
  await_session("idle");
  EXPECT_THAT(inserted(), ElementsAre("All of it. "));
}

TEST_F(MessageService, ADictationThatBeginsDuringASlowInsertionIsLeftAlone) {
  record();
  stop();
  // Holding the text input keeps "Old." from being inserted while its dictation times out and the
  // next one begins.
  auto busy = backend.state.text_input->lock();
  speech.run(R"([{"transcript": "old"}, {"ai_complete": "Old."}])");
  ASSERT_TRUE(test::eventually([&] { return backend.shell->payloads("app-event").size() == 2; }));
  clock.fire(10s);
  await_session("idle");
  record();
  busy.unlock();

  // Sends no message and serves to wait until those already sent are dealt with.
  server_sends("[]");
  EXPECT_EQ(session(), "recording");
  EXPECT_TRUE(panel_visible());
  // The entry keeps the transcript and length of its own dictation although another has begun
  // since.
  EXPECT_THAT(history(), ElementsAre("old|Old.|1"));
}

TEST_F(MessageService, AFinalTextWhileStoppingCompletesTheDictation) {
  record();
  // Holds the stop halfway, at the point where it needs the recorder, so that the final text
  // arrives in the "stopping" state.
  auto recorder = backend.state.audio_recorder->lock();
  auto stopped = backend.start("stop_recording");
  await_session("stopping");
  server_sends(R"([{"ai_complete": "Quick."}])");
  recorder.unlock();
  stopped.wait();

  EXPECT_THAT(announced(), ElementsAre("recording", "stopping", "idle", "idle"));
  EXPECT_THAT(history(), ElementsAre("|Quick.|1"));
  EXPECT_FALSE(microphone_open());
}

TEST_F(MessageService, TheEndOfTheConnectionFailsADictationThatWaitsForItsText) {
  record();
  stop();
  backend.shell->clear_events();
  backend.value("disconnect_from_server");
  ASSERT_TRUE(test::eventually([&] { return backend.shell->events().size() == 2; }));
  // The page learns of the failed dictation before it learns of the lost connection.
  EXPECT_THAT(backend.shell->events(),
              ElementsAre(R"(recording-state-changed {"message":"录音连接已中断","state":"error"})",
                          testing::HasSubstr("disconnected")));
}

TEST_F(MessageService, TheEndOfTheConnectionLeavesAStartingDictationToFindAnother) {
  begin();
  backend.value("disconnect_from_server");
  ASSERT_TRUE(test::eventually([&] { return log.contains("Message handler ended"); }));
  // A dictation that is still starting does not depend on the old link yet, so its end is no
  // failure.
  EXPECT_EQ(session(), "starting");
}

TEST_F(MessageService, ALinkThatDropsDuringARecordingClosesTheMicrophone) {
  record();
  // Audio at the server shows that the microphone is open and its sound is on the way before the
  // link drops.
  speech.wait_for("audio");
  speech.run(R"([{"drop": true}])");
  // Only the prefix is fixed, since either a failed send or the end of the link can be the first
  // to fail the dictation, each with its own text.
  test::wait_until("the dictation fails", [&] { return session().starts_with("error: "); });
  EXPECT_TRUE(test::eventually([&] { return !microphone.is_capturing(); }));
}

}  // namespace
}  // namespace talvora::message_service
