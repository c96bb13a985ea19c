#pragma once

#include "power_mode/power_mode_settings.hpp"
#include "settings/settings.hpp"

namespace talvora::power_mode_watcher {

/// The refusal of the first override that the settings would not take.
Result<> validate_overrides(const power_mode::PowerModeSettings& values);

/// Writes the overrides that are present. With `restore`, an absent device, provider or model is
/// written as absent too. A refused value does not hold up the others; the first refusal is
/// returned.
Result<> apply_settings_to_storage(settings::SettingsStorage& settings,
                                   const power_mode::PowerModeSettings& values, bool restore);

}  // namespace talvora::power_mode_watcher
