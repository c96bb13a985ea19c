/*
 * Plays one dictating client against a local server: the constructor opens an account and
 * connects, then start, send and stop drive a recording, and each of these calls blocks until the
 * client is done with it. The replies are not taken from the client's socket but from the server's
 * own record of the connection, which is looked up by email. Two speakers on one server therefore
 * need different emails.
 */
#include "support/speaker.hpp"

#include <algorithm>
#include <thread>

#include "runtime/runtime.hpp"
#include "support/speech.hpp"
#include "support/wait.hpp"

namespace talvora::test {

using protocol::Bytes;
using runtime::block_on;

// Cuts the samples into pieces of 320, which last 20 ms at 16 kHz; the last piece may be shorter.
// 700 samples become chunks of 640, 640 and 120 bytes, and no samples give no chunks. The bytes
// keep the machine's own order.
std::vector<Bytes> as_pcm(const std::vector<std::int16_t>& samples) {
  std::vector<Bytes> chunks;
  for (std::size_t at = 0; at < samples.size(); at += 320) {
    const std::size_t count = std::min<std::size_t>(320, samples.size() - at);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data() + at);
    chunks.emplace_back(bytes, bytes + 2 * count);
  }
  return chunks;
}

Speaker::Speaker(const LocalServer& server, std::string email)
    : server_(server), email_(std::move(email)), client_({SpeechSide(server).url()}) {
  client_.set_token(server.control("account", {{"email", email_}})["access_token"]);
  block_on(client_.connect()).value();
}

void Speaker::start(const std::string& encoding, std::uint32_t sample_rate,
                    const Json& corrections) {
  const protocol::RecordingContext context{
      .audio_context = {.sample_rate = sample_rate,
                        .channels = 1,
                        .encoding = encoding,
                        .chunk_duration_ms = 20},
      .asr_context = {.language = "zh"},
      .vocabulary_context =
          protocol::VocabularyContext{.corrections = corrections, .abbreviations = Json::object()},
  };
  block_on(client_.start_recording(context));
}

void Speaker::send(const std::vector<Bytes>& chunks, bool in_real_time) {
  // The deadlines are counted from one start, so the time a send takes does not add up: 50 chunks
  // take about a second.
  auto next = std::chrono::steady_clock::now();
  for (const Bytes& chunk : chunks) {
    if (in_real_time) std::this_thread::sleep_until(next += std::chrono::milliseconds(20));
    block_on(client_.send_audio_chunk(chunk));
  }
}

void Speaker::send_frame(const protocol::BinaryMessage& frame) {
  block_on(client_.send_binary(frame));
}

void Speaker::stop() { block_on(client_.stop_recording()); }

Speaker::Answers Speaker::answers() const {
  Answers answers;
  // The copy keeps the array alive for the loop, as record() returns a temporary.
  const Json sent = record()["sent"];
  for (const Json& event : sent) {
    if (event["kind"] != "text") continue;
    const Json message = Json::parse(event["text"].get<std::string>());
    const Json& data = message["data"];
    // An error has its words under "message" instead of "text"; an event with neither counts as an
    // empty text.
    answers.emplace_back(message["type"], data.value("text", data.value("message", "")));
  }
  return answers;
}

// Reads the record afresh after the wait, so an answer that arrives after the final one is what
// this returns.
std::pair<std::string, std::string> Speaker::outcome() const {
  wait_until("the server answers " + email_, [&] {
    return std::ranges::any_of(answers(), [](const auto& answer) {
      return answer.first == "ai_complete" || answer.first == "error";
    });
  });
  return answers().back();
}

Json Speaker::record() const {
  // The first match wins, so a later connection with the same email is not seen.
  for (Json& record : server_.query("speech/connections")) {
    if (record["email"] == email_) return record;
  }
  throw std::runtime_error("no connection of " + email_);
}

}  // namespace talvora::test
