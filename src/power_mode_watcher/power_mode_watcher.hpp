#pragma once

#include <functional>
#include <span>

#include "active_window/active_window.hpp"
#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "power_mode/power_mode_config.hpp"

/// Applies the Space that fits the focused window, and restores the user's settings when none does.
namespace talvora::power_mode_watcher {

using WindowSource = std::function<active_window::ActiveWindowInfo()>;

/// Starts the watcher for the life of the process, unless `running` says that it already runs.
void spawn_power_mode_watcher(App app, Shared<power_mode::PowerModeStorage> power_modes,
                              Shared<settings::SettingsStorage> settings, SharedFlag running,
                              WindowSource window_source = active_window::get_active_window);

/// Among the enabled Spaces, a site trigger beats an application trigger, which beats the default.
std::optional<power_mode::PowerModeConfig> find_matching_config(
    std::span<const power_mode::PowerModeConfig> configs,
    const std::optional<std::string>& bundle_id, const std::optional<std::string>& url);

/// Brings back the user's settings when the last run ended with a Space applied. Not for a second
/// instance, which would take the running one's session for an abandoned one.
void recover_abandoned_session(power_mode::PowerModeStorage& power_modes,
                               settings::SettingsStorage& settings);

}  // namespace talvora::power_mode_watcher
