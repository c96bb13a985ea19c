/*
 * Installs a logger that accepts every level and keeps the formatted lines; a mutex guards them,
 * so threads can log while a test reads.
 */
#include "support/log_capture.hpp"

#include <algorithm>

#include "log/log.hpp"
#include "runtime/mutex.hpp"

namespace talvora::test {

struct LogCapture::Sink final : log::Logger {
  bool enabled(log::Level, std::string_view) const override { return true; }
  void write(log::Level level, std::string_view, std::string_view message) override {
    lines.lock()->push_back(fmt::format("{} {}", log::level_name(level), message));
  }

  runtime::Mutex<std::vector<std::string>> lines;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { log::set_logger(sink_); }
// Clears the logger instead of restoring an earlier one, so captures must not overlap.
LogCapture::~LogCapture() { log::set_logger(nullptr); }

std::vector<std::string> LogCapture::lines() const { return *sink_->lines.lock(); }

bool LogCapture::contains(std::string_view text) const {
  return std::ranges::any_of(lines(), [&](const std::string& line) { return line.contains(text); });
}

}  // namespace talvora::test
