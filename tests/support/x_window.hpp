#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace talvora::test {

/// Where a window's content is on the screen.
struct Bounds {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Bounds&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Bounds& bounds);
};

/// Some program's window on the running `XServer`, known by its exact title. It need not exist.
class XWindow {
 public:
  explicit XWindow(std::string title) : title_(std::move(title)) {}

  bool visible() const { return id().has_value(); }
  bool focused() const;

  // These wait until the window is visible.
  Bounds bounds() const;
  /// As xprop prints it.
  std::string property(const std::string& name) const;
  /// Takes the focus, as the user would.
  void activate() const;
  /// Presses the window manager's close button.
  void close() const;
  /// Moves the pointer to a point of the window's content.
  void point_at(int x, int y) const;

 private:
  std::optional<std::string> id() const;
  std::string await_id() const;

  std::string title_;
};

/// The application's two windows.
inline const XWindow kRecorderPanel{"Talvora"};
inline const XWindow kSettingsWindow{"Talvora 设置"};

/// Saves the whole screen as a PNG file.
void screenshot(const std::filesystem::path& file);

}  // namespace talvora::test
