#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/app_handle.hpp"
#include "platform/shell/shell.hpp"
#include "runtime/clock.hpp"
#include "runtime/task.hpp"

/// What the backend does with its two windows. A missing window is never an error.
namespace talvora::windows {

inline constexpr std::string_view kRecorderLabel = "main";
inline constexpr std::string_view kSettingsLabel = "settings";

/// Shows the panel on top without focusing it: the dictated text goes to the focused window.
void show_recorder_window(const App& app);
void hide_recorder_window(const App& app);
/// How long ago the shown panel began to show its page; nothing when it is hidden or has not drawn
/// within a few seconds.
Task<std::optional<runtime::Duration>> recorder_window_drawn_ago(const App& app);

/// Shows and focuses the main window; answers whether it exists.
bool show_settings_window(const App& app);

/// Makes the close button of the main window hide it, so that it keeps its page.
void configure_settings_window_close_behavior(shell::Builder& builder);

/// Tells the user that `device` records in place of the chosen microphone.
void notify_device_fallback(const App& app, const std::optional<std::string>& device);

}  // namespace talvora::windows
