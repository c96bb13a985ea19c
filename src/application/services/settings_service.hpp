#pragma once

#include <optional>
#include <string>

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "runtime/task.hpp"
#include "util/result.hpp"

/// Changes the settings that live somewhere besides their file: the microphone and the encoding in
/// the recorder, the shortcut in the desktop. A refused change leaves both places as they were.
namespace talvora::settings_service {

/// None selects the default microphone.
Result<> set_input_device(const AppState& state, std::optional<std::string> device_name);
Result<> set_audio_encoding(const AppState& state, std::string encoding);

/// The empty text means no shortcut.
Task<Result<>> set_shortcut(const App& app, const AppState& state, std::string shortcut);

}  // namespace talvora::settings_service
