#pragma once

#include <string>

#include "support/child.hpp"
#include "util/json.hpp"

namespace talvora::test {

/// The real shell with the application's two windows on the running `XServer`, showing a page that
/// runs the steps of programs/shell_page/steps.js on request.
class ShellHost {
 public:
  static constexpr const char* kProgram = TALVORA_BINARY_DIR "/tests/shell_host";

  /// Waits until both pages are ready. `env` adds to the program's environment.
  explicit ShellHost(const TempDir& home, const std::string& program = kProgram,
                     const std::vector<std::string>& env = {});

  /// Has the page of `window` run a step, and answers its result.
  Json step(const std::string& window, const std::string& name, Json args = Json::array());
  /// `{"value": …}` or `{"error": …}`, as the page's `invoke` settles.
  Json invoke(const std::string& window, const std::string& command, Json args = Json::object());
  /// For a command that ends the page before it can report.
  void invoke_without_waiting(const std::string& command, Json args = Json::object());
  /// Passes over reports until both pages have announced themselves.
  void await_pages();

  Child process;

 private:
  void send(const std::string& window, const std::string& name, Json args);
  Json next_report();

  std::size_t output_read_ = 0;
};

}  // namespace talvora::test
