#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/shell/app_handle.hpp"
#include "platform/shell/context.hpp"

namespace talvora::shell {

/// A GTK window. The object stays when the desktop destroys the window, and then does nothing.
class DesktopWindow final : public Window {
 public:
  /// `keep_open` is asked when the user wants to close the window.
  DesktopWindow(GtkApplication* application, WindowConfig config, GtkWidget* content,
                std::function<bool()> keep_open);
  DesktopWindow(const DesktopWindow&) = delete;

  void show() override;
  void hide() override;
  void set_focus() override;
  void set_always_on_top(bool on_top) override;
  void set_position(std::int32_t x, std::int32_t y) override;
  bool is_visible() const override { return visible_; }
  void when_drawn(std::function<void(std::optional<std::chrono::milliseconds>)> done) override;

  /// Has the window follow the pointer for as long as its first button stays down.
  void start_dragging();
  /// Leaves a window of fixed size alone.
  void toggle_maximize();

  bool exists() const { return window_ != nullptr; }
  const std::string& label() const { return config_.label; }

 private:
  void on_main(std::function<void(GtkWindow*)> operation);
  /// Called after each drawing of the content, until it shows something.
  void note_drawing(cairo_t* cairo);
  void report_drawn(std::optional<std::chrono::milliseconds> ago);

  /// Follows `set_always_on_top`, on the main thread.
  WindowConfig config_;
  const std::function<bool()> keep_open_;
  std::atomic<GtkWindow*> window_;
  GtkWidget* content_ = nullptr;
  std::atomic<bool> visible_ = false;

  // Only on the main thread.
  /// When the content first showed something since the window was mapped.
  std::optional<std::chrono::steady_clock::time_point> drawn_at_;
  std::vector<std::function<void(std::optional<std::chrono::milliseconds>)>> awaiting_drawing_;
};

}  // namespace talvora::shell
