#include <gmock/gmock.h>

#include "infra/text_input/provider.hpp"
#include "support/text_window.hpp"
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

}  // namespace
}  // namespace talvora
