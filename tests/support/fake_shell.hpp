#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/app_handle.hpp"
#include "runtime/mutex.hpp"
#include "support/fake_desktop.hpp"

namespace talvora::test {

struct FakeWindow final : shell::Window {
  void show() override { visible = true; }
  void hide() override { visible = false; }
  void set_focus() override { focused = true; }
  void set_always_on_top(bool value) override { on_top = value; }
  void set_position(std::int32_t x, std::int32_t y) override { *position.lock() = {x, y}; }
  bool is_visible() const override { return visible; }
  void when_drawn(std::function<void(std::optional<std::chrono::milliseconds>)> done) override {
    done(visible ? std::optional(drawn_ago.load()) : std::nullopt);
  }

  std::atomic<bool> visible = false;
  /// A shown window has drawn its page this long ago.
  std::atomic<std::chrono::milliseconds> drawn_ago{std::chrono::hours(1)};
  std::atomic<bool> focused = false;
  std::atomic<bool> on_top = false;
  runtime::Mutex<std::pair<int, int>> position;
};

/// A shell without a desktop that records what it is asked to do.
class FakeShell final : public shell::AppHandle {
 public:
  void emit(std::string_view event, Json payload) override;
  std::shared_ptr<shell::Window> window(std::string_view label) override;
  void run_on_main(std::function<void()> fn) override { fn(); }
  void exit(int code) override { *exit_code.lock() = code; }
  FakeShortcuts& global_shortcuts() override { return shortcuts_; }
  FakeTray& tray_icons() override { return tray_; }

  /// Every event so far, each as its name, a blank and its compact payload.
  std::vector<std::string> events();
  /// The payloads of the events called `name`.
  std::vector<Json> payloads(std::string_view name);
  /// The "state" of each of those payloads.
  std::vector<std::string> states(std::string_view name);
  void clear_events() { events_.lock()->clear(); }

  /// Reset one to make that window missing.
  std::shared_ptr<FakeWindow> panel = std::make_shared<FakeWindow>();
  std::shared_ptr<FakeWindow> settings_window = std::make_shared<FakeWindow>();
  runtime::Mutex<std::optional<int>> exit_code;

 private:
  runtime::Mutex<std::vector<std::pair<std::string, Json>>> events_;
  FakeShortcuts shortcuts_;
  FakeTray tray_;
};

}  // namespace talvora::test
