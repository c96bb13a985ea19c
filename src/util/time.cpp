#include "util/time.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

namespace talvora::util {

using std::chrono::floor;
using std::chrono::seconds;

std::int64_t unix_time() {
  return floor<seconds>(std::chrono::system_clock::now()).time_since_epoch().count();
}

std::uint64_t current_time() { return std::max<std::int64_t>(unix_time(), 0); }

std::string format_utc(UtcTime time, const char* format) {
  const std::time_t whole_seconds = floor<seconds>(time).time_since_epoch().count();
  std::tm fields{};
  gmtime_r(&whole_seconds, &fields);
  char text[64];
  return {text, std::strftime(text, sizeof text, format, &fields)};
}

std::string format_rfc3339_micros(UtcTime time) {
  const auto fraction = floor<std::chrono::microseconds>(time - floor<seconds>(time));
  return fmt::format("{}.{:06}Z", format_utc(time, "%FT%T"), fraction.count());
}

}  // namespace talvora::util
