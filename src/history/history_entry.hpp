#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/json_record.hpp"

namespace talvora::history {

/// One finished dictation.
struct HistoryEntry {
  std::string id;
  /// What was recognised, before any rewriting.
  std::string transcript;
  /// What was inserted.
  std::string response_text;
  std::string app_name;
  /// Unix seconds.
  std::int64_t timestamp = 0;
  std::optional<std::uint64_t> duration_seconds;

  static constexpr auto json_record() {
    using E = HistoryEntry;
    return json::record(
        "HistoryEntry", json::field("id", &E::id), json::field("transcript", &E::transcript),
        json::field("response_text", &E::response_text), json::field("app_name", &E::app_name),
        json::field("timestamp", &E::timestamp),
        json::field("duration_seconds", &E::duration_seconds).or_default());
  }
};

}  // namespace talvora::history
