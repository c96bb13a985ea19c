#pragma once

#include <string_view>

#include "util/result.hpp"

/// What the setters accept. The refusals are shown to the user.
namespace talvora::settings {

Result<> validate_server_url(std::string_view url);
Result<> validate_asr_language(std::string_view language);
Result<> validate_audio_encoding(std::string_view encoding);
Result<> validate_recording_mode(std::string_view mode);
Result<> validate_ui_language(std::string_view language);

}  // namespace talvora::settings
