#include "application/services/recording_service/context.hpp"

#include "log/log.hpp"
#include "power_mode/power_mode.hpp"
#include "settings/settings.hpp"
#include "vocabulary/vocabulary.hpp"

namespace talvora::recording_service {
namespace {

using protocol::VocabularyContext;

/// Empty settings when no Space is active.
power_mode::PowerModeSettings active_space_settings(const power_mode::PowerModeStorage& spaces) {
  const auto space = spaces.get_active_config();
  return space ? space->settings : power_mode::PowerModeSettings();
}

VocabularyContext merged(VocabularyContext base, const power_mode::SpaceVocabulary& space) {
  const auto overlay = [](Json& entries, const auto& additions) {
    if (!entries.is_object()) entries = Json::object();
    for (const auto& [term, text] : additions) entries[term] = text;
  };
  base.names.insert(base.names.end(), space.names.begin(), space.names.end());
  base.terms.insert(base.terms.end(), space.terms.begin(), space.terms.end());
  overlay(base.corrections, space.corrections);
  overlay(base.abbreviations, space.abbreviations);
  return base;
}

}  // namespace

protocol::RecordingContext build_recording_context(const AppState& state,
                                                   const audio::RecorderConfig& recorder) {
  const auto settings = state.settings->get();
  const char* encoding = recorder.encoding == audio::AudioEncoding::Opus ? "opus" : "pcm_16bit";
  log::info("[AudioEncoding] Sending encoding to server: {}", encoding);
  const auto vocabulary = state.vocabulary->get_context();
  return {
      .audio_context = {.sample_rate = recorder.sample_rate,
                        .channels = 1,
                        .encoding = encoding,
                        .chunk_duration_ms = recorder.chunk_duration_ms},
      .asr_context = {.language = settings.asr_language},
      .vocabulary_context = vocabulary,
      .ai_provider = settings.preferred_ai_provider,
      .ai_model = settings.preferred_ai_model,
      .asr_provider = settings.preferred_asr_provider,
      .asr_enhancement = build_asr_enhancement(state, vocabulary),
  };
}

std::optional<protocol::AsrEnhancementContext> build_asr_enhancement(
    const AppState& state, std::optional<VocabularyContext> base) {
  const auto space = active_space_settings(*state.power_modes);
  if (space.vocabulary) base = merged(base.value_or(VocabularyContext()), *space.vocabulary);
  if (!base && !space.asr_hotwords && !space.asr_prompt && !space.prompt_preset &&
      !space.prompt_template_id && !space.llm_system_prompt) {
    return std::nullopt;
  }

  log::info(
      "Built ASR enhancement: hotwords={}, prompt={}, preset={}, template_id={}, llm_prompt={}, "
      "vocab={}",
      !space.asr_hotwords.value_or("").empty(), !space.asr_prompt.value_or("").empty(),
      space.prompt_preset.value_or("none"), space.prompt_template_id.value_or("none"),
      space.llm_system_prompt.value_or("").size(), base.has_value());
  return protocol::AsrEnhancementContext{
      .hotwords = space.asr_hotwords,
      .prompt = space.asr_prompt,
      .vocabulary = std::move(base),
      .prompt_preset = space.prompt_preset,
      .prompt_template_id = space.prompt_template_id,
      .llm_system_prompt = space.llm_system_prompt,
  };
}

}  // namespace talvora::recording_service
