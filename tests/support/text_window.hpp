#pragma once

#include <string>

#include "support/child.hpp"

namespace talvora::test {

/// Another application's window with a text field, on the running `XServer`. It starts out with
/// the keyboard focus.
class TextWindow {
 public:
  TextWindow();

  std::string text() const { return files_.read("text"); }
  /// Waits for the text to become `expected` and answers what it is then.
  std::string await_text(const std::string& expected) const;

  bool focused() const { return files_.read("focused") == "yes"; }
  /// Takes the keyboard focus, as a click into the window would.
  void focus() const;

 private:
  TempDir files_;
  Child program_;
};

}  // namespace talvora::test
