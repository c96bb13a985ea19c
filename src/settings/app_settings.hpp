#pragma once

#include <optional>
#include <string>

#include "util/json_record.hpp"

namespace talvora::settings {

struct AppSettings {
  /// The base URL of both the account API and the speech server.
  std::string server_url = "https://api.talvora.example";
  std::string asr_language = "zh";
  std::string audio_encoding = "opus";
  bool auto_punctuation = true;
  std::string recording_mode = "toggle";
  std::string shortcut = "Control+Space";
  bool show_in_dock = true;
  bool show_text_in_floating_window = false;
  /// None selects the system's default microphone.
  std::optional<std::string> input_device;
  std::optional<std::string> preferred_ai_provider;
  std::optional<std::string> preferred_ai_model;
  std::optional<std::string> preferred_asr_provider;
  std::string ui_language = "system";

  /// `server_url` with its scheme turned into ws or wss.
  std::string ws_url() const;

  static constexpr auto json_record() {
    using S = AppSettings;
    return json::record(
        "AppSettings", json::field("server_url", &S::server_url),
        json::field("asr_language", &S::asr_language),
        json::field("audio_encoding", &S::audio_encoding),
        json::field("auto_punctuation", &S::auto_punctuation),
        json::field("recording_mode", &S::recording_mode), json::field("shortcut", &S::shortcut),
        json::field("show_in_dock", &S::show_in_dock).or_default(),
        json::field("show_text_in_floating_window", &S::show_text_in_floating_window).or_default(),
        json::field("input_device", &S::input_device).or_default(),
        json::field("preferred_ai_provider", &S::preferred_ai_provider).or_default(),
        json::field("preferred_ai_model", &S::preferred_ai_model).or_default(),
        json::field("preferred_asr_provider", &S::preferred_asr_provider).or_default(),
        json::field("ui_language", &S::ui_language).or_default());
  }
};

}  // namespace talvora::settings
