#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/app_settings.hpp"
#include "util/json_record.hpp"

namespace talvora::power_mode {

struct SpaceVocabulary {
  std::vector<std::string> names;
  std::vector<std::string> terms;
  std::map<std::string, std::string> corrections;
  std::map<std::string, std::string> abbreviations;

  static constexpr auto json_record() {
    using V = SpaceVocabulary;
    return json::record("SpaceVocabulary", json::field("names", &V::names).or_default(),
                        json::field("terms", &V::terms).or_default(),
                        json::field("corrections", &V::corrections).or_default(),
                        json::field("abbreviations", &V::abbreviations).or_default());
  }
};

/// What a Space changes while it is active; an absent value changes nothing.
struct PowerModeSettings {
  // Overrides of the user's settings of the same names, validated only when they are applied.
  std::optional<std::string> asr_language;
  std::optional<bool> auto_punctuation;
  std::optional<std::string> audio_encoding;
  std::optional<std::string> recording_mode;
  std::optional<std::string> input_device;
  std::optional<std::string> preferred_ai_provider;
  std::optional<std::string> preferred_ai_model;
  std::optional<std::string> preferred_asr_provider;

  // Hints that go with every recording.
  std::optional<std::string> asr_hotwords;
  std::optional<std::string> asr_prompt;
  std::optional<std::string> prompt_preset;
  std::optional<std::string> prompt_template_id;
  std::optional<std::string> llm_system_prompt;
  std::optional<SpaceVocabulary> vocabulary;

  /// A snapshot of the settings that a Space can override.
  static PowerModeSettings from_app_settings(const settings::AppSettings& settings);

  static constexpr auto json_record() {
    using S = PowerModeSettings;
    return json::record("PowerModeSettings", json::field("asr_language", &S::asr_language),
                        json::field("auto_punctuation", &S::auto_punctuation),
                        json::field("audio_encoding", &S::audio_encoding),
                        json::field("recording_mode", &S::recording_mode),
                        json::field("input_device", &S::input_device),
                        json::field("preferred_ai_provider", &S::preferred_ai_provider),
                        json::field("preferred_ai_model", &S::preferred_ai_model),
                        json::field("preferred_asr_provider", &S::preferred_asr_provider),
                        json::field("asr_hotwords", &S::asr_hotwords).or_default(),
                        json::field("asr_prompt", &S::asr_prompt).or_default(),
                        json::field("prompt_preset", &S::prompt_preset).or_default(),
                        json::field("prompt_template_id", &S::prompt_template_id).or_default(),
                        json::field("llm_system_prompt", &S::llm_system_prompt).or_default(),
                        json::field("vocabulary", &S::vocabulary).or_default());
  }
};

}  // namespace talvora::power_mode
