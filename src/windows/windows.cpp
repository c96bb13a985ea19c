/*
 * Looks each window up by its label at the time of use, so no window is held between calls, and
 * passes over one that does not exist.
 */
#include "windows/windows.hpp"

#include "runtime/oneshot.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::windows {
namespace {

using namespace std::chrono_literals;

/// A first drawing takes about a second, on a busy machine several.
constexpr auto kLongestFirstDrawing = 5s;

}  // namespace

void show_recorder_window(const App& app) {
  if (const auto panel = app->window(kRecorderLabel)) {
    // Comes before show, so that the panel does not first appear behind other windows.
    panel->set_always_on_top(true);
    panel->show();
  }
}

void hide_recorder_window(const App& app) {
  if (const auto panel = app->window(kRecorderLabel)) panel->hide();
}

Task<std::optional<runtime::Duration>> recorder_window_drawn_ago(const App& app) {
  const auto panel = app->window(kRecorderLabel);
  if (!panel) co_return std::nullopt;
  const runtime::Oneshot<std::optional<std::chrono::milliseconds>> drawn;
  // The callback has its own copy of the handle, so a drawing reported after the wait has ended
  // still finds something to set.
  panel->when_drawn([drawn](auto ago) { drawn.set(ago); });
  const auto ago = co_await drawn.wait_for(kLongestFirstDrawing);
  // The outer optional is empty after a timeout, the inner one when the window reports no drawing.
  if (!ago || !*ago) co_return std::nullopt;
  co_return **ago;
}

bool show_settings_window(const App& app) {
  const auto window = app->window(kSettingsLabel);
  if (!window) return false;
  window->show();
  window->set_focus();
  return true;
}

void configure_settings_window_close_behavior(shell::Builder& builder) {
  builder.on_close_requested = [](const App& app, std::string_view label) {
    // False leaves other windows to close as usual; true tells the shell that hiding has taken the
    // place of closing.
    if (label != kSettingsLabel) return false;
    if (const auto window = app->window(label)) window->hide();
    return true;
  };
}

void notify_device_fallback(const App& app, const std::optional<std::string>& device) {
  if (!app->window(kRecorderLabel)) return;
  const std::string name = device.value_or("默认设备");
  emitter::emit_app_event(
      app, app_event::DeviceFallback{fmt::format("选中的麦克风不可用，已切换到: {}", name), name});
}

}  // namespace talvora::windows
