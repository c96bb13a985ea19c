/*
 * Steers the speech side of a local server through control calls and reads back what it logged.
 * Each call of connections fetches a new snapshot, and a SpeechRecord only interprets the JSON it
 * holds, so it does not change as more arrives. The waits poll such snapshots, look at the newest
 * connection alone and return the very snapshot that met the condition.
 */
#include "support/speech.hpp"

#include <glib.h>

#include <algorithm>

#include "support/wait.hpp"

namespace talvora::test {
namespace {

// Takes its text by value because GLib decodes into the same buffer. GLib refuses an empty input,
// so that case is answered first.
std::vector<std::uint8_t> decode_base64(std::string text) {
  if (text.empty()) return {};
  gsize size = 0;
  const guchar* const bytes = g_base64_decode_inplace(text.data(), &size);
  return {bytes, bytes + size};
}

// Prefers the message's own type; an event without one, or whose type is not a string, goes by its
// kind.
std::string name_of(const Json& event) {
  return event.value("type", Json()).is_string() ? event["type"] : event["kind"];
}

// The list lives outside the lambda so that the caller gets the record that was tested. A
// connection opened during the wait becomes the one that is watched.
SpeechRecord newest_once(const SpeechSide& side, const std::string& what, const auto& holds) {
  std::vector<SpeechRecord> records;
  wait_until(what, [&] {
    records = side.connections();
    return !records.empty() && holds(records.back());
  });
  return records.back();
}

}  // namespace

std::vector<std::string> SpeechRecord::received() const {
  std::vector<std::string> names;
  for (const Json& event : json["received"]) names.push_back(name_of(event));
  return names;
}

std::vector<SpeechRecord::AudioFrame> SpeechRecord::audio_frames() const {
  std::vector<AudioFrame> frames;
  for (const Json& event : json["received"]) {
    if (name_of(event) != "audio") continue;
    frames.push_back({event["sequence"], event["timestamp"], decode_base64(event["payload"])});
  }
  return frames;
}

std::vector<Json> SpeechRecord::contexts() const {
  std::vector<Json> contexts;
  for (const Json& event : json["received"]) {
    if (name_of(event) != "start_recording") continue;
    // The event carries the message as a string, which needs parsing of its own.
    contexts.push_back(Json::parse(event["text"].get<std::string>())["data"]);
  }
  return contexts;
}

std::string SpeechSide::url() const { return "ws" + server_.url().substr(4) + "/api/ws"; }

std::string SpeechSide::access_token() const {
  return server_.control("account", {{"email", "ann@example.com"}})["access_token"];
}

void SpeechSide::set_script(std::string_view script) const {
  server_.control("speech/script", Json::parse(script));
}

void SpeechSide::run(std::string_view steps) const {
  server_.control("speech/run", {{"steps", Json::parse(steps)}});
}

std::vector<SpeechRecord> SpeechSide::connections() const {
  std::vector<SpeechRecord> records;
  for (Json& json : server_.query("speech/connections")) records.push_back({std::move(json)});
  return records;
}

SpeechRecord SpeechSide::wait_for(const std::string& what, std::size_t count) const {
  return newest_once(*this, "the server receives " + what, [&](const SpeechRecord& record) {
    // At least `count` is enough. The comparison is between a signed and an unsigned number, hence
    // cmp_greater_equal.
    return std::cmp_greater_equal(std::ranges::count(record.received(), what), count);
  });
}

SpeechRecord SpeechSide::wait_for_end() const {
  return newest_once(*this, "the speech connection ends",
                     [](const SpeechRecord& record) { return record.json["open"] == false; });
}

}  // namespace talvora::test
