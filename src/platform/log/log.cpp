#include "platform/log/log.hpp"

#include <array>

#include "runtime/mutex.hpp"
#include "util/text.hpp"

namespace talvora::log {
namespace {

// Never destroyed: other threads may still log while the process ends.
runtime::Mutex<std::shared_ptr<Logger>>& installed_logger() {
  static auto& logger = *new runtime::Mutex<std::shared_ptr<Logger>>;
  return logger;
}

}  // namespace

void set_logger(std::shared_ptr<Logger> logger) { installed_logger().lock()->swap(logger); }

std::string target_of(std::string_view source_file) {
  constexpr std::string_view kRoot = "src/";
  const auto root = source_file.rfind(kRoot);
  if (root == std::string_view::npos) return "talvora";
  source_file.remove_prefix(root + kRoot.size());

  std::string target = "talvora";
  std::string_view parent;
  for (const auto name : util::split(source_file.substr(0, source_file.rfind('.')), '/')) {
    // history/history.cpp is the module itself.
    if (name != parent) target.append("::").append(name);
    parent = name;
  }
  return target;
}

void write(Level level, const std::source_location& site, fmt::string_view format,
           fmt::format_args args) {
  const std::shared_ptr<Logger> logger = *installed_logger().lock();
  if (!logger) return;
  const std::string target = target_of(site.file_name());
  if (logger->enabled(level, target)) logger->write(level, target, fmt::vformat(format, args));
}

std::string_view level_name(Level level) {
  constexpr std::array kNames{"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  return kNames[static_cast<std::size_t>(level)];
}

}  // namespace talvora::log
