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

/// An xterm whose shell hands every byte it receives to a file at once.
class Terminal {
 public:
  Terminal()
      : program_({"xterm", "-title", "Terminal", "-e", "sh", "-c",
                  "stty -icanon -echo; exec cat > \"$0\"", (files_ / "received").string()},
                 test::private_home_env(files_.path())) {
    test::wait_until("the terminal has the focus", [&] {
      test::run({"xdotool", "search", "--all", "--onlyvisible", "--name", "^Terminal$",
                 "windowactivate", "--sync"});
      const auto focused = focused_window::focused_window_class();
      return focused && focused->name == "XTerm";
    });
  }

  std::string await_received(const std::string& expected) const {
    std::ignore = test::eventually([&] { return files_.read("received") == expected; });
    return files_.read("received");
  }

 private:
  test::TempDir files_;
  test::Child program_;
};

TEST(TextInput, ATerminalGetsTheTextTypedWithoutItsControlCharacters) {
  const test::XServer x_server;
  const Terminal terminal;
  const auto port = provider::create_text_input_port();

  // Pasted with Control+V, this would arrive as a lone ^V.
  ASSERT_TRUE(port->insert_text("echo long enough to paste\x1b[2J\x07 done\n"));
  EXPECT_EQ(terminal.await_received("echo long enough to paste[2J done\n"),
            "echo long enough to paste[2J done\n");
}

}  // namespace
}  // namespace talvora
