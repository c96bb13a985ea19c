#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/child.hpp"

namespace talvora::test {

/// The real `talvora`, with a home directory of its own and every log line switched on.
class Program {
 public:
  static constexpr const char* kBinary = TALVORA_BINARY_DIR "/talvora";

  /// Starts a process, on top of any that runs already. `env` adds to its environment.
  Child launch(Argv arguments = {}, const std::vector<std::string>& env = {}) const;
  /// What a process has in its environment beside the test's own.
  std::vector<std::string> environment() const;

  /// Makes the next start use that server.
  void use_server(const std::string& url) const;
  /// Puts a file into its data directory, for the next start to find.
  void write_data_file(const std::string& name, const std::string& content) const;
  /// A file of its data directory; empty when there is none.
  std::string data_file(const std::string& name) const;

  std::string log() const;
  /// Waits for `text` to appear in the log.
  [[nodiscard]] bool logs(std::string_view text) const;

  TempDir home;
};

}  // namespace talvora::test
