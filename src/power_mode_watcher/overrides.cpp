#include "power_mode_watcher/overrides.hpp"

#include "settings/validation.hpp"

namespace talvora::power_mode_watcher {

Result<> validate_overrides(const power_mode::PowerModeSettings& values) {
  Result<> valid;
  if (values.asr_language) valid = settings::validate_asr_language(*values.asr_language);
  if (valid && values.audio_encoding) {
    valid = settings::validate_audio_encoding(*values.audio_encoding);
  }
  if (valid && values.recording_mode) {
    valid = settings::validate_recording_mode(*values.recording_mode);
  }
  return valid;
}

Result<> apply_settings_to_storage(settings::SettingsStorage& settings,
                                   const power_mode::PowerModeSettings& values, bool restore) {
  Result<> outcome;
  const auto note = [&](Result<> step) {
    if (outcome) outcome = std::move(step);
  };
  if (values.asr_language) note(settings.set_asr_language(*values.asr_language));
  if (values.auto_punctuation) settings.set_auto_punctuation(*values.auto_punctuation);
  if (values.audio_encoding) note(settings.set_audio_encoding(*values.audio_encoding));
  if (values.recording_mode) note(settings.set_recording_mode(*values.recording_mode));
  if (restore || values.input_device) settings.set_input_device(values.input_device);
  if (restore || values.preferred_ai_provider) {
    settings.set_ai_provider(values.preferred_ai_provider);
  }
  if (restore || values.preferred_ai_model) settings.set_ai_model(values.preferred_ai_model);
  if (restore || values.preferred_asr_provider) {
    settings.set_asr_provider(values.preferred_asr_provider);
  }
  return outcome;
}

}  // namespace talvora::power_mode_watcher
