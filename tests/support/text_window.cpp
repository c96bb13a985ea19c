/*
 * Runs a small helper program with a text field and follows it through the files "text" and
 * "focused" in a private directory, which is also passed to the program's environment.
 */
#include "support/text_window.hpp"

#include "support/wait.hpp"

namespace talvora::test {

TextWindow::TextWindow()
    : program_({TALVORA_BINARY_DIR "/tests/text_window", files_.path()},
               private_home_env(files_.path())) {
  focus();
}

std::string TextWindow::await_text(const std::string& expected) const {
  // A timeout is ignored so that the caller's comparison shows the actual text.
  std::ignore = eventually([&] { return text() == expected; });
  return text();
}

void TextWindow::focus() const {
  wait_until("the text window has the focus", [&] {
    // Activation is repeated at each poll, since the window may not be there yet at first.
    run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program_.pid()),
         "--name", "Text window", "windowactivate"});
    return focused();
  });
}

}  // namespace talvora::test
