/*
 * Sets up a signed-in backend for dictation and lets a test steer the server, the clock and the
 * link. Actions go through the same commands that the page uses, while results are read from
 * command replies, recorded events and the backend's state. Waiting for the server relies on the
 * log, as its messages bring no reply of their own.
 */
#include "support/dictation_rig.hpp"

#include "application/ports/text_input_port.hpp"
#include "application/services/recording_service.hpp"
#include "audio/recorder.hpp"
#include "history/history.hpp"
#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"
#include "support/sign_in.hpp"
#include "support/wait.hpp"

namespace talvora::test {
namespace {

// Accepts every text and stores it in a list shared with the rig, which can thus read it although
// the backend owns this object.
class CollectingTextInput final : public ports::TextInputPort {
 public:
  explicit CollectingTextInput(SharedMutex<std::vector<std::string>> texts)
      : texts_(std::move(texts)) {}

  void remember_target() override {}
  bool insert_text(std::string_view text) override {
    texts_->lock()->emplace_back(text);
    return true;
  }
  std::optional<std::string> get_target_app_bundle_id() const override { return std::nullopt; }

 private:
  SharedMutex<std::vector<std::string>> texts_;
};

std::string describe_state(const Json& payload) {
  const std::string state = payload["state"];
  return state == "error" ? "error: " + payload["message"].get<std::string>() : state;
}

// The client is taken by value, so that the coroutine keeps it alive while it is suspended.
Task<> send_filler(Shared<network::WebSocketClient> client) {
  protocol::Bytes filler(protocol::BinaryMessage::kMaxPayloadSize);
  co_await client->send_audio_chunk(std::move(filler));
}

}  // namespace

DictationRig::DictationRig()
    : inserted_(std::make_shared<runtime::Mutex<std::vector<std::string>>>()) {
  *backend.state.text_input->lock() = std::make_unique<CollectingTextInput>(inserted_);
  // Set before the connection is made, so that the script holds from its start.
  speech.set_script("{}");
  sign_in_and_connect(backend);
}

DictationRig::~DictationRig() {
  // Waits for the session to fail while the backend, the clock and the server still exist; they
  // are destroyed only after this body.
  runtime::block_on(recording_service::fail_recording_session_from_handles(
      backend.app, backend.state.recorder_panel, backend.state.recording_session,
      "the test is over"));
}

void DictationRig::record() {
  backend.value("show_recorder_panel");
  backend.value("start_recording");
  // The clock stands still, so the warm-up passes only if it is moved by hand.
  clock.advance(100ms);
}

void DictationRig::server_sends(std::string_view steps) const {
  // Messages are handled one at a time, so the log line of one more marks the end of the others.
  // An unknown type is logged by its length only, which tells this marker from the others.
  static std::atomic<int> markers = 0;
  // Each call gets another length, 101, then 102 and so on, so the line of an earlier marker
  // cannot end a later wait.
  const std::string marker(100 + ++markers, 'm');
  speech.run(steps);
  // Doubled braces are fmt's escape for single ones.
  speech.run(fmt::format(R"([{{"json": {{"type": "{}"}}}}])", marker));
  const auto logged = fmt::format("unknown type of {} bytes", marker.size());
  wait_until("the server's messages are handled", [&] { return log.contains(logged); });
}

void DictationRig::stall_link() const {
  speech.run(R"([{"stall": true}])");
  // The lock is held just while the pointer is copied, which leaves the senders below free to run.
  const auto client = *runtime::block_on(backend.state.websocket_client->lock());
  // The sends are started without being awaited, since on a stalled link they may not finish.
  for (int i = 0; i < 80; ++i) runtime::spawn_here(send_filler(client));
}

std::string DictationRig::session() const {
  return describe_state(backend.value("get_recording_state"));
}

void DictationRig::await_session(const std::string& expected) const {
  wait_until("the session is " + expected, [&] { return session() == expected; });
}

std::vector<std::string> DictationRig::announced() const {
  std::vector<std::string> states;
  // Reads the recorded events, so states that were passed through quickly show up here though
  // session() could miss them.
  for (const Json& payload : backend.shell->payloads("recording-state-changed")) {
    states.push_back(describe_state(payload));
  }
  return states;
}

bool DictationRig::microphone_open() const {
  return backend.state.audio_recorder->lock()->is_recording();
}

std::vector<std::string> DictationRig::history() const {
  std::vector<std::string> entries;
  for (const auto& entry : backend.state.history->get_all()) {
    // Without a duration the last field is empty, as in "hi|Hi.|"; with 65 seconds it is
    // "hi|Hi.|65".
    const auto seconds = entry.duration_seconds ? std::to_string(*entry.duration_seconds) : "";
    entries.push_back(fmt::format("{}|{}|{}", entry.transcript, entry.response_text, seconds));
  }
  return entries;
}

}  // namespace talvora::test
