#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/mutex.hpp"
#include "settings/app_settings.hpp"
#include "util/store_file.hpp"

namespace talvora::settings {

/// The user's settings and their file. A setter rewrites the file before it returns; a refused
/// value changes nothing, and a failure to write is only logged.
class SettingsStorage {
 public:
  explicit SettingsStorage(const std::filesystem::path& data_dir);

  AppSettings get() const;

  Result<> set_server_url(std::string url);
  Result<> set_asr_language(std::string language);
  Result<> set_audio_encoding(std::string encoding);
  Result<> set_recording_mode(std::string mode);
  Result<> set_ui_language(std::string language);
  /// Takes any text: the settings service knows which shortcuts are valid.
  void set_shortcut(std::string shortcut);
  void set_auto_punctuation(bool enabled);
  void set_show_in_dock(bool enabled);
  void set_show_text_in_floating_window(bool enabled);
  void set_input_device(std::optional<std::string> name);
  void set_ai_provider(std::optional<std::string> provider);
  void set_ai_model(std::optional<std::string> model);
  void set_asr_provider(std::optional<std::string> provider);

 private:
  template <class T>
  void set(T AppSettings::*field, T value);
  Result<> set_if_valid(std::string AppSettings::*field, std::string value,
                        Result<> (*validate)(std::string_view));
  void persist(const AppSettings& settings);

  util::StoreFile file_;
  runtime::RwLock<AppSettings> settings_;
};

}  // namespace talvora::settings
