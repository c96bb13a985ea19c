#include "power_mode/power_mode_settings.hpp"

namespace talvora::power_mode {

PowerModeSettings PowerModeSettings::from_app_settings(const settings::AppSettings& settings) {
  PowerModeSettings snapshot;
  snapshot.asr_language = settings.asr_language;
  snapshot.auto_punctuation = settings.auto_punctuation;
  snapshot.audio_encoding = settings.audio_encoding;
  snapshot.recording_mode = settings.recording_mode;
  snapshot.input_device = settings.input_device;
  snapshot.preferred_ai_provider = settings.preferred_ai_provider;
  snapshot.preferred_ai_model = settings.preferred_ai_model;
  snapshot.preferred_asr_provider = settings.preferred_asr_provider;
  return snapshot;
}

}  // namespace talvora::power_mode
