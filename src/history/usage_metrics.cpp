/*
 * Turns a list of history entries into usage figures in a single pass. Each entry adds its
 * characters and its seconds, the latter estimated when none were recorded. The saved time and the
 * average speed are then derived from the two sums, so rounding a single entry's speed never
 * enters them.
 */
#include "history/usage_metrics.hpp"

#include <algorithm>
#include <cmath>

#include "util/unicode.hpp"

namespace talvora::history {
namespace {

constexpr double kSpokenPerMinute = 84.0;
constexpr double kTypedPerMinute = 30.0;

std::uint64_t rounded(double value) { return static_cast<std::uint64_t>(std::round(value)); }

std::uint64_t count_characters(const HistoryEntry& entry) {
  // A response of white space alone counts as missing, and the transcript is measured instead.
  const auto& text =
      util::trim(entry.response_text).empty() ? entry.transcript : entry.response_text;
  return std::ranges::count_if(util::code_points(text), [](char32_t c) {
    return !util::is_white_space(c) && !util::is_control(c);
  });
}

// Zero characters take no time, others at least a second: 42 take 30 s at 84 per minute.
std::uint64_t seconds_for(std::uint64_t characters, double per_minute) {
  if (characters == 0) return 0;
  return std::max<std::uint64_t>(rounded(static_cast<double>(characters) / per_minute * 60.0), 1);
}

}  // namespace

UsageMetrics measure_usage(std::span<const HistoryEntry> entries) {
  std::uint64_t seconds = 0;
  std::uint64_t characters = 0;
  for (const HistoryEntry& entry : entries) {
    const auto count = count_characters(entry);
    seconds += entry.duration_seconds.value_or(seconds_for(count, kSpokenPerMinute));
    characters += count;
  }
  const auto typing_seconds = seconds_for(characters, kTypedPerMinute);
  // The seconds are unsigned, hence the comparison before subtracting. One untimed entry of 84
  // characters gives 60 s spoken, 168 s typed, 108 s saved and an average of 84.
  return {
      .total_dictation_seconds = seconds,
      .total_characters = characters,
      .saved_seconds = typing_seconds > seconds ? typing_seconds - seconds : 0,
      .average_characters_per_minute =
          seconds > 0 ? rounded(static_cast<double>(characters) * 60.0 / seconds) : 0,
  };
}

}  // namespace talvora::history
