#pragma once

#include <optional>
#include <string>

namespace talvora::focused_window {

/// The two names of an X window's WM_CLASS: which program instance and which class it is.
struct WindowClass {
  std::string instance;
  std::string name;
};

/// The class of the window that has the keyboard focus on the X display, if it can be told.
std::optional<WindowClass> focused_window_class();

}  // namespace talvora::focused_window
