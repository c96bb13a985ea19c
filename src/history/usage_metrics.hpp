/*
 * Declares the usage figures computed from a list of entries, with the JSON record that names
 * them.
 */
#pragma once

#include <cstdint>
#include <span>

#include "history/history_entry.hpp"

namespace talvora::history {

struct UsageMetrics {
  // Includes an estimate for every entry without a recorded duration.
  std::uint64_t total_dictation_seconds = 0;
  // White space and control characters are left out.
  std::uint64_t total_characters = 0;
  /// How much longer typing the same characters would have taken.
  std::uint64_t saved_seconds = 0;
  // Zero when the total of seconds is zero, which avoids a division by it.
  std::uint64_t average_characters_per_minute = 0;

  static constexpr auto json_record() {
    using M = UsageMetrics;
    return json::record(
        "UsageMetrics", json::field("total_dictation_seconds", &M::total_dictation_seconds),
        json::field("total_characters", &M::total_characters),
        json::field("saved_seconds", &M::saved_seconds),
        json::field("average_characters_per_minute", &M::average_characters_per_minute));
  }
};

UsageMetrics measure_usage(std::span<const HistoryEntry> entries);

}  // namespace talvora::history
