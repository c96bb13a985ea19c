/*
 * Drives and inspects windows on the X display by running command-line tools and reading what they
 * print. No window id is stored between calls: the operations that need one call await_id(), which
 * looks the title up until a window matches. activate() repeats its request until focused()
 * agrees, and close() goes through it because a key press lands in whichever window has the focus.
 */
#include "support/x_window.hpp"

#include <fmt/format.h>

#include "support/child.hpp"
#include "support/wait.hpp"
#include "util/text.hpp"

namespace talvora::test {
namespace {

/// The first line that xdotool prints.
std::string xdotool(Argv arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  const auto output = run(arguments).output;
  // Without a newline find() gives npos, and substr() then keeps the whole output.
  return output.substr(0, output.find('\n'));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Bounds& bounds) {
  return out << fmt::format("{}x{} at ({}, {})", bounds.width, bounds.height, bounds.x, bounds.y);
}

std::optional<std::string> XWindow::id() const {
  // Not a search by name, which reads titles in the locale's encoding and ignores their case.
  const auto candidates = run({"xdotool", "search", "--onlyvisible", "--class", "."}).output;
  for (const auto id : util::split(candidates, '\n')) {
    if (!id.empty() && xdotool({"getwindowname", std::string(id)}) == title_) {
      return std::string(id);
    }
  }
  return std::nullopt;
}

std::string XWindow::await_id() const {
  std::optional<std::string> found;
  wait_until(title_ + " is visible", [&] { return (found = id()).has_value(); });
  return *found;
}

bool XWindow::focused() const { return xdotool({"getwindowfocus", "getwindowname"}) == title_; }

Bounds XWindow::bounds() const {
  const auto info = run({"xwininfo", "-id", await_id()}).output;
  const auto number_after = [&](std::string_view label) {
    // stoi skips the blanks after the label and stops at the first character that is no digit.
    return std::stoi(info.substr(info.find(label) + label.size()));
  };
  return {number_after("Absolute upper-left X:"), number_after("Absolute upper-left Y:"),
          number_after("Width:"), number_after("Height:")};
}

std::string XWindow::property(const std::string& name) const {
  return run({"xprop", "-id", await_id(), name}).output;
}

void XWindow::activate() const {
  wait_until(title_ + " has the focus", [&] {
    // Asked again on each poll, with the id looked up anew.
    xdotool({"windowactivate", await_id()});
    return focused();
  });
}

void XWindow::close() const {
  activate();
  xdotool({"key", "alt+F4"});
}

void XWindow::point_at(int x, int y) const {
  const Bounds content = bounds();
  // With the content at (100, 50), the point (10, 5) becomes (110, 55) on the screen.
  xdotool({"mousemove", std::to_string(content.x + x), std::to_string(content.y + y)});
}

void screenshot(const std::filesystem::path& file) { run({"import", "-window", "root", file}); }

}  // namespace talvora::test
