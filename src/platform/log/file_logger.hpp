#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log/filter.hpp"
#include "log/log.hpp"
#include "util/file_descriptor.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

namespace talvora::log {

/// Writes "talvora.log.<UTC date>" files from a thread of its own, so that logging never waits
/// for the disk: when the queue is full, new lines are dropped.
class FileLogger final : public Logger {
 public:
  struct Options {
    std::filesystem::path directory;
    Filter filter;
    std::size_t queue_capacity = 128'000;
    std::function<util::UtcTime()> clock = std::chrono::system_clock::now;
  };

  /// Fails when the directory or today's file cannot be created.
  static Result<std::shared_ptr<FileLogger>> open(Options options);

  bool enabled(Level level, std::string_view target) const override;
  void write(Level level, std::string_view target, std::string_view message) override;

 private:
  struct Line {
    util::UtcTime time;
    std::string text;
  };

  explicit FileLogger(Options options) : options_(std::move(options)) {}
  Result<> open_file_for(util::UtcTime time);
  void drain(const std::stop_token& stop);

  const Options options_;
  util::FileDescriptor file_;
  std::chrono::sys_days file_day_;

  std::mutex mutex_;
  std::condition_variable_any queued_;
  std::vector<Line> queue_;
  std::jthread writer_;
};

/// Installs a `FileLogger` on `directory` with the filter from TALVORA_LOG.
Result<> install_file_logger(const std::filesystem::path& directory);

}  // namespace talvora::log
