#pragma once

#include <memory>
#include <string>
#include <vector>

namespace talvora::test {

/// Collects every log line, of any level, while it lives.
class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  ~LogCapture();

  /// Each as "WARN message".
  std::vector<std::string> lines() const;
  /// Whether any line contains `text`.
  bool contains(std::string_view text) const;

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace talvora::test
