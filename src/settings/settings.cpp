#include "settings/settings.hpp"

#include "settings/validation.hpp"

namespace talvora::settings {
namespace {

/// Thirteen settings take a few hundred bytes.
constexpr std::size_t kMaxFileBytes = 1 << 20;

}  // namespace

SettingsStorage::SettingsStorage(const std::filesystem::path& data_dir)
    : file_(data_dir / "settings.json", "settings", kMaxFileBytes, "[Settings] ") {
  if (auto loaded = file_.load<AppSettings>()) {
    *settings_.write() = std::move(*loaded);
    log::info("Loaded settings");
  }
}

AppSettings SettingsStorage::get() const { return *settings_.read(); }

Result<> SettingsStorage::set_server_url(std::string url) {
  return set_if_valid(&AppSettings::server_url, std::move(url), validate_server_url);
}

Result<> SettingsStorage::set_asr_language(std::string language) {
  return set_if_valid(&AppSettings::asr_language, std::move(language), validate_asr_language);
}

Result<> SettingsStorage::set_audio_encoding(std::string encoding) {
  return set_if_valid(&AppSettings::audio_encoding, std::move(encoding), validate_audio_encoding);
}

Result<> SettingsStorage::set_recording_mode(std::string mode) {
  return set_if_valid(&AppSettings::recording_mode, std::move(mode), validate_recording_mode);
}

Result<> SettingsStorage::set_ui_language(std::string language) {
  return set_if_valid(&AppSettings::ui_language, std::move(language), validate_ui_language);
}

void SettingsStorage::set_shortcut(std::string shortcut) {
  log::info("[Shortcut] SettingsStorage::set_shortcut called with: '{}'", shortcut);
  auto settings = settings_.write();
  log::info("[Shortcut] Updating shortcut from '{}' to '{}'", settings->shortcut, shortcut);
  settings->shortcut = std::move(shortcut);
  persist(*settings);
  settings.unlock();
  log::info("[Shortcut] Shortcut updated and persisted");
}

void SettingsStorage::set_auto_punctuation(bool enabled) {
  set(&AppSettings::auto_punctuation, enabled);
}

void SettingsStorage::set_show_in_dock(bool enabled) { set(&AppSettings::show_in_dock, enabled); }

void SettingsStorage::set_show_text_in_floating_window(bool enabled) {
  set(&AppSettings::show_text_in_floating_window, enabled);
}

void SettingsStorage::set_input_device(std::optional<std::string> name) {
  set(&AppSettings::input_device, std::move(name));
}

void SettingsStorage::set_ai_provider(std::optional<std::string> provider) {
  set(&AppSettings::preferred_ai_provider, std::move(provider));
}

void SettingsStorage::set_ai_model(std::optional<std::string> model) {
  set(&AppSettings::preferred_ai_model, std::move(model));
}

void SettingsStorage::set_asr_provider(std::optional<std::string> provider) {
  set(&AppSettings::preferred_asr_provider, std::move(provider));
}

template <class T>
void SettingsStorage::set(T AppSettings::*field, T value) {
  const auto settings = settings_.write();
  (*settings).*field = std::move(value);
  persist(*settings);
}

Result<> SettingsStorage::set_if_valid(std::string AppSettings::*field, std::string value,
                                       Result<> (*validate)(std::string_view)) {
  auto valid = validate(value);
  if (valid) set(field, std::move(value));
  return valid;
}

void SettingsStorage::persist(const AppSettings& settings) {
  log::info("[Settings] Persisting settings to: \"{}\"", file_.path().string());
  if (file_.save(settings)) log::info("[Settings] Settings persisted successfully");
}

}  // namespace talvora::settings
