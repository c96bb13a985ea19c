#pragma once

#include <fmt/format.h>

#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

/// `log::warn("Failed to connect: {}", error)`. A line's target is the module it is written in.
namespace talvora::log {

enum class Level { Off, Error, Warn, Info, Debug, Trace };

/// Where log records go. Both operations are called from any thread and must not block.
class Logger {
 public:
  virtual ~Logger() = default;
  virtual bool enabled(Level level, std::string_view target) const = 0;
  virtual void write(Level level, std::string_view target, std::string_view message) = 0;
};

/// Sets the process-wide logger; without one, nothing is logged.
void set_logger(std::shared_ptr<Logger> logger);

/// "src/network/websocket_client.cpp" is "talvora::network::websocket_client".
std::string target_of(std::string_view source_file);

/// Logs on behalf of the code at `site`.
void write(Level level, const std::source_location& site, fmt::string_view format,
           fmt::format_args args);

/// A format text, checked at compile time, that remembers where it was written.
template <class... Args>
struct Format {
  template <class Text>
  consteval Format(const Text& text, std::source_location site = std::source_location::current())
      : text(text), site(site) {}

  fmt::format_string<const Args&...> text;
  std::source_location site;
};

template <Level level>
struct Writer {
  template <class... Args>
  void operator()(Format<std::type_identity_t<Args>...> format, const Args&... args) const {
    write(level, format.site, format.text, fmt::make_format_args(args...));
  }
};

inline constexpr Writer<Level::Error> error;
inline constexpr Writer<Level::Warn> warn;
inline constexpr Writer<Level::Info> info;
inline constexpr Writer<Level::Debug> debug;

/// "ERROR", "WARN", …
std::string_view level_name(Level level);

}  // namespace talvora::log
