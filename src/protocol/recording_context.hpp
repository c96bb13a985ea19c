#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json_record.hpp"

/// What a dictation tells the speech server about itself when it starts.
namespace talvora::protocol {

struct AudioContext {
  std::uint32_t sample_rate = 0;
  std::uint8_t channels = 0;
  /// "opus" or "pcm_16bit".
  std::string encoding;
  std::uint32_t chunk_duration_ms = 0;

  static constexpr auto json_record() {
    using R = AudioContext;
    return json::record("AudioContext", json::field("sample_rate", &R::sample_rate),
                        json::field("channels", &R::channels),
                        json::field("encoding", &R::encoding),
                        json::field("chunk_duration_ms", &R::chunk_duration_ms));
  }
};

struct AppContext {
  std::optional<std::string> package_name;
  std::optional<std::string> app_name;

  static constexpr auto json_record() {
    using R = AppContext;
    return json::record("AppContext",
                        json::field("package_name", &R::package_name).omit_when_empty(),
                        json::field("app_name", &R::app_name).omit_when_empty());
  }
};

struct TextContext {
  std::optional<std::string> text_before_cursor;
  std::optional<std::string> text_after_cursor;
  std::optional<std::string> selected_text;
  std::uint32_t cursor_position = 0;

  static constexpr auto json_record() {
    using R = TextContext;
    return json::record("TextContext", json::field("text_before_cursor", &R::text_before_cursor),
                        json::field("text_after_cursor", &R::text_after_cursor),
                        json::field("selected_text", &R::selected_text),
                        json::field("cursor_position", &R::cursor_position));
  }
};

struct AsrContext {
  std::string language;

  static constexpr auto json_record() {
    return json::record("AsrContext", json::field("language", &AsrContext::language));
  }
};

struct VocabularyContext {
  std::vector<std::string> names;
  std::vector<std::string> terms;
  /// Each an object that maps a term to the text that stands for it, or null.
  Json corrections;
  Json abbreviations;

  static constexpr auto json_record() {
    using R = VocabularyContext;
    return json::record("VocabularyContext", json::field("names", &R::names).omit_when_empty(),
                        json::field("terms", &R::terms).omit_when_empty(),
                        json::field("corrections", &R::corrections).omit_when_empty(),
                        json::field("abbreviations", &R::abbreviations).omit_when_empty());
  }
};

/// The recognition hints of the active Space.
struct AsrEnhancementContext {
  std::optional<std::string> hotwords;
  std::optional<std::string> prompt;
  std::optional<VocabularyContext> vocabulary;
  std::optional<std::string> prompt_preset;
  std::optional<std::string> prompt_template_id;
  std::optional<std::string> llm_system_prompt;

  static constexpr auto json_record() {
    using R = AsrEnhancementContext;
    return json::record("AsrEnhancementContext",
                        json::field("hotwords", &R::hotwords).omit_when_empty(),
                        json::field("prompt", &R::prompt).omit_when_empty(),
                        json::field("vocabulary", &R::vocabulary).omit_when_empty(),
                        json::field("prompt_preset", &R::prompt_preset).omit_when_empty(),
                        json::field("prompt_template_id", &R::prompt_template_id).omit_when_empty(),
                        json::field("llm_system_prompt", &R::llm_system_prompt).omit_when_empty());
  }
};

/// The data of "start_recording".
struct RecordingContext {
  AudioContext audio_context;
  AppContext app_context;
  TextContext text_context;
  AsrContext asr_context;
  std::optional<VocabularyContext> vocabulary_context;
  std::optional<std::string> ai_provider;
  std::optional<std::string> ai_model;
  std::optional<std::string> asr_provider;
  std::optional<AsrEnhancementContext> asr_enhancement;

  static constexpr auto json_record() {
    using R = RecordingContext;
    return json::record("RecordingContext", json::field("audio_context", &R::audio_context),
                        json::field("app_context", &R::app_context),
                        json::field("text_context", &R::text_context),
                        json::field("asr_context", &R::asr_context),
                        json::field("vocabulary_context", &R::vocabulary_context).omit_when_empty(),
                        json::field("ai_provider", &R::ai_provider).omit_when_empty(),
                        json::field("ai_model", &R::ai_model).omit_when_empty(),
                        json::field("asr_provider", &R::asr_provider).omit_when_empty(),
                        json::field("asr_enhancement", &R::asr_enhancement).omit_when_empty());
  }
};

}  // namespace talvora::protocol
