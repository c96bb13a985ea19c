#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace talvora::util {

using UtcTime = std::chrono::system_clock::time_point;

/// Whole seconds since the Unix epoch.
std::int64_t unix_time();
/// The same for unsigned timestamps: 0 while the clock stands before 1970.
std::uint64_t current_time();

/// `format` is that of strftime.
std::string format_utc(UtcTime time, const char* format);

/// "2026-12-21T21:13:54.123456Z"
std::string format_rfc3339_micros(UtcTime time);

}  // namespace talvora::util
