#pragma once

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "util/result.hpp"

/// The tray icon, whose menu opens the main window, chooses the microphone and quits.
namespace talvora::tray {

/// On the main thread, once.
Result<> setup_tray(const App& app, const AppState& state);

/// Brings the menu up to date with the sign-in state and the microphones. From any thread.
void refresh_tray_menu(const App& app, const AppState& state);

}  // namespace talvora::tray
