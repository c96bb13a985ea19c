#include <gmock/gmock.h>

#include "infra/text_input/provider.hpp"
#include "platform/focused_window/focused_window.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"

namespace talvora {
namespace {

TEST(TextInput, TypedAndPastedTextsReachTheFocusedWindowOnly) {
  const test::XServer x_server;
  const test::TextWindow window;
  const test::TextWindow other_window;
  window.focus();
  const auto port = provider::create_text_input_port();

  std::string expected;
  for (const std::string text : {"Hi, ", "明天上午十点开会。", "-n 'two'\n$(lines) 🎤"}) {
    ASSERT_TRUE(port->insert_text(text));
    expected += text;
    ASSERT_EQ(window.await_text(expected), expected);
  }
  EXPECT_EQ(other_window.text(), "");
}

/// An xterm running an interactive bash in a directory of its own. Control+T writes the line
/// being edited to a file, and each prompt adds a line to another, so a test can see both what
/// the prompt line holds and whether a command ran.
class Terminal {
 public:
  Terminal() : program_(start(files_)) {
    test::wait_until("the shell shows its prompt", [&] { return prompts() == 1; });
    test::wait_until("the terminal has the focus", [&] {
      test::run({"xdotool", "search", "--all", "--onlyvisible", "--name", "^Terminal$",
                 "windowactivate", "--sync"});
      const auto focused = focused_window::focused_window_class();
      return focused && focused->name == "XTerm";
    });
  }

  /// The prompt line, as the shell has it once it has read every key sent so far.
  std::string line() const {
    std::filesystem::remove(files_ / "line");
    test::run({"xdotool", "key", "--clearmodifiers", "ctrl+t"});
    test::wait_until("the shell tells its line",
                     [&] { return std::filesystem::exists(files_ / "line"); });
    return files_.read("line");
  }
  int prompts() const { return std::ranges::count(files_.read("prompts"), '\n'); }
  /// Whether the shell's working directory holds `name`.
  bool has_file(std::string_view name) const { return std::filesystem::exists(files_ / name); }

 private:
  static test::Child start(const test::TempDir& files) {
    files.write("rc", fmt::format("cd '{0}'\nHISTFILE=/dev/null\nPS1='$ '\n"
                                  "PROMPT_COMMAND='echo >> prompts'\n"
                                  "bind -x '\"\\C-t\": printf %s \"$READLINE_LINE\" > line'\n",
                                  files.path().string()));
    return test::Child({"xterm", "-title", "Terminal", "-e", "bash", "--noprofile", "--rcfile",
                        files / "rc", "-i"},
                       test::private_home_env(files.path()));
  }

  test::TempDir files_;
  test::Child program_;
};

TEST(TextInput, ATerminalGetsTheTextOnItsPromptLineAndRunsNothing) {
  const test::XServer x_server;
  const Terminal terminal;
  const auto port = provider::create_text_input_port();

  // Pasted with Control+V, this would arrive as a lone ^V; typed as it came, the newlines would
  // run both commands and the tab would ask for completion.
  ASSERT_TRUE(port->insert_text("touch made_by_server_newline\nls\t-l\x1b[2J\x07\n"));
  EXPECT_EQ(terminal.line(), "touch made_by_server_newline ls -l[2J ");
  EXPECT_EQ(terminal.prompts(), 1);
  EXPECT_FALSE(terminal.has_file("made_by_server_newline"));
}

}  // namespace
}  // namespace talvora
