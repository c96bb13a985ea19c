#include "log/log.hpp"

#include <array>
#include <mutex>

namespace talvora::log {
namespace {

/// The length of the UTF-8 sequence at the start of `text` when it is a control character or a
/// line separator (ASCII and C1 controls, U+2028, U+2029), else 0.
std::size_t control_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) < 0x20 || byte(0) == 0x7f) return 1;
  if (text.size() >= 2 && byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) return 2;
  const bool separator = text.size() >= 3 && byte(0) == 0xe2 && byte(1) == 0x80 &&
                         (byte(2) == 0xa8 || byte(2) == 0xa9);
  return separator ? 3 : 0;
}

std::string escape(std::string_view control) {
  switch (control[0]) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  std::uint32_t code = static_cast<unsigned char>(control.back());
  if (control.size() == 3) code += 0x2000 - 0x80;
  return fmt::format("\\u{{{:x}}}", code);
}

/// One message is one line, whatever outside text it quotes.
std::string escape_controls(std::string message) {
  std::string escaped;
  for (std::size_t i = 0; i < message.size();) {
    const std::string_view rest = std::string_view(message).substr(i);
    const std::size_t length = control_length(rest);
    if (length == 0) {
      escaped += rest[0];
      ++i;
    } else {
      escaped += escape(rest.substr(0, length));
      i += length;
    }
  }
  return escaped;
}

// Plain std::mutex: everything else is built on the log, so it uses nothing of ours.
struct InstalledLogger {
  std::mutex mutex;
  std::shared_ptr<Logger> logger;
};

// Never destroyed: other threads may still log while the process ends.
InstalledLogger& installed_logger() {
  static auto& installed = *new InstalledLogger;
  return installed;
}

std::shared_ptr<Logger> current_logger() {
  InstalledLogger& installed = installed_logger();
  const std::lock_guard lock(installed.mutex);
  return installed.logger;
}

}  // namespace

void set_logger(std::shared_ptr<Logger> logger) {
  InstalledLogger& installed = installed_logger();
  const std::lock_guard lock(installed.mutex);
  installed.logger.swap(logger);
}

std::string target_of(std::string_view source_file) {
  constexpr std::string_view kRoot = "src/";
  const auto root = source_file.rfind(kRoot);
  if (root == std::string_view::npos) return "talvora";
  source_file.remove_prefix(root + kRoot.size());

  std::string target = "talvora";
  std::string_view rest = source_file.substr(0, source_file.rfind('.'));
  std::string_view parent;
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    // history/history.cpp is the module itself.
    if (name != parent) target.append("::").append(name);
    parent = name;
    if (slash == std::string_view::npos) return target;
    rest.remove_prefix(slash + 1);
  }
}

void write(Level level, const std::source_location& site, fmt::string_view format,
           fmt::format_args args) {
  const std::shared_ptr<Logger> logger = current_logger();
  if (!logger) return;
  const std::string target = target_of(site.file_name());
  if (logger->enabled(level, target)) {
    logger->write(level, target, escape_controls(fmt::vformat(format, args)));
  }
}

std::string_view level_name(Level level) {
  constexpr std::array kNames{"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  return kNames[static_cast<std::size_t>(level)];
}

}  // namespace talvora::log
