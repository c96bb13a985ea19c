#include "platform/log/file_logger.hpp"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "util/files.hpp"

namespace talvora::log {
namespace {

/// Opening a pipe for writing would wait for a reader; without one it fails at once.
Result<util::FileDescriptor> open_log_file(const std::filesystem::path& path) {
  util::FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!file || ::fcntl(file.get(), F_SETFL, O_APPEND) != 0) return fail(util::errno_text());
  return file;
}

}  // namespace

Result<std::shared_ptr<FileLogger>> FileLogger::open(Options options) {
  if (const auto created = util::create_private_directories(options.directory); !created) {
    return fail("cannot create {}: {}", options.directory.string(), created.error());
  }
  const std::shared_ptr<FileLogger> logger(new FileLogger(std::move(options)));
  if (const auto opened = logger->open_file_for(logger->options_.clock()); !opened) {
    return fail(opened.error());
  }
  logger->writer_ = std::jthread(std::bind_front(&FileLogger::drain, logger.get()));
  return logger;
}

bool FileLogger::enabled(Level level, std::string_view target) const {
  return options_.filter.enabled(level, target);
}

void FileLogger::write(Level level, std::string_view target, std::string_view message) {
  const auto time = options_.clock();
  auto text = fmt::format("{} {:>5} {}: {}\n", util::format_rfc3339_micros(time), level_name(level),
                          target, message);
  const std::scoped_lock lock(mutex_);
  if (queue_.size() >= options_.queue_capacity) return;
  queue_.push_back({time, std::move(text)});
  queued_.notify_one();
}

Result<> FileLogger::open_file_for(util::UtcTime time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  if (file_ && day == file_day_) return {};

  const auto path = options_.directory / ("talvora.log." + util::format_utc(time, "%F"));
  auto file = open_log_file(path);
  // A pipe that no one reads is kept, and a file takes its place.
  std::error_code ignored;
  if (!file && std::filesystem::is_fifo(path, ignored) && util::move_aside(path)) {
    file = open_log_file(path);
  }
  if (!file) return fail("cannot open {}: {}", path.string(), file.error());
  file_ = std::move(*file);
  file_day_ = day;
  return {};
}

void FileLogger::drain(const std::stop_token& stop) {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (!queued_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
    const auto lines = std::exchange(queue_, {});
    lock.unlock();

    // A logger has nowhere to report its own failures: it stays with the old file or loses lines.
    for (const Line& line : lines) {
      std::ignore = open_file_for(line.time);
      std::ignore = file_.write_all(line.text);
    }
  }
}

Result<> install_file_logger(const std::filesystem::path& directory) {
  const char* expression = std::getenv("TALVORA_LOG");
  Filter filter(expression ? expression : "");
  for (const auto& directive : filter.skipped_directives()) {
    fmt::print(stderr, "TALVORA_LOG: ignoring invalid directive `{}`\n", directive);
  }
  auto logger = FileLogger::open({.directory = directory, .filter = std::move(filter)});
  if (!logger) return fail(logger.error());
  set_logger(std::move(*logger));
  return {};
}

}  // namespace talvora::log
