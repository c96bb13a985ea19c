/*
 * Checks the JSON that a dictation sends along with its audio: the recording context built from
 * the settings, and the speech recognition enhancement built from a personal vocabulary and the
 * active space. The fixture writes through the backend's settings and space storage, then encodes
 * what the builders return, so expectations are compared as whole JSON values. A space counts once
 * it has been created, updated with its settings and given a session, in that order.
 */
#include <gmock/gmock.h>

#include "application/services/recording_service/context.hpp"
#include "power_mode/power_mode.hpp"
#include "settings/settings.hpp"
#include "support/backend.hpp"
#include "support/log_capture.hpp"

namespace talvora::recording_service {
namespace {

class RecordingContext : public testing::Test {
 protected:
  // The name is numbered by the count of existing spaces, so a test can activate several in a row.
  // The new session makes the latest space the active one.
  std::string activate_space(power_mode::PowerModeSettings settings) {
    auto space =
        spaces.create(fmt::format("Space {}", spaces.get_all().size()), "📧", std::nullopt).value();
    space.settings = std::move(settings);
    EXPECT_TRUE(spaces.update(space));
    spaces.begin_session(space.id, {});
    return space.id;
  }

  Json context() const { return json::encode(build_recording_context(backend.state, {})); }
  Json enhancement(std::optional<protocol::VocabularyContext> base) const {
    return json::encode(build_asr_enhancement(backend.state, std::move(base)));
  }

  test::Backend backend;
  // Refers into the backend, so it has to be declared after it.
  power_mode::PowerModeStorage& spaces = *backend.state.power_modes;
};

TEST_F(RecordingContext, FollowsTheSettings) {
  auto expected = Json::parse(R"({
    "app_context": {},
    "asr_context": {"language": "zh"},
    "asr_enhancement": {"vocabulary": {"abbreviations": {}, "corrections": {}}},
    "audio_context": {"channels": 1, "chunk_duration_ms": 20, "encoding": "opus", "sample_rate": 16000},
    "text_context": {"cursor_position": 0, "selected_text": null,
                     "text_after_cursor": null, "text_before_cursor": null},
    "vocabulary_context": {"abbreviations": {}, "corrections": {}}})");
  EXPECT_EQ(context(), expected);

  auto& settings = *backend.state.settings;
  ASSERT_TRUE(settings.set_asr_language("en"));
  settings.set_ai_provider("writer");
  settings.set_ai_model("large");
  settings.set_asr_provider("listener");
  // The update replaces top-level keys and adds missing ones. The provider and model keys are
  // absent from the first expectation because unset values are left out, not sent as null.
  expected.update(Json::parse(R"({"asr_context": {"language": "en"}, "ai_provider": "writer",
                                  "ai_model": "large", "asr_provider": "listener"})"));
  EXPECT_EQ(context(), expected);
}

TEST_F(RecordingContext, AddsTheActiveSpaceToThePersonalVocabulary) {
  const protocol::VocabularyContext base{.names = {"Ada"},
                                         .corrections = {{"a", "base"}, {"b", 2}}};
  // The empty hotwords differ from unset ones: the key is still sent, although the log reports
  // hotwords=false.
  const auto id = activate_space(
      {.asr_hotwords = "",
       .asr_prompt = "mail",
       .prompt_preset = "formal",
       .prompt_template_id = "t1",
       .llm_system_prompt = "请润色",
       .vocabulary = {{{"Ada", "Bo"}, {"SMTP"}, {{"a", "space"}}, {{"cc", "copy"}}}}});

  const test::LogCapture log;
  // Names are appended without removing duplicates, so "Ada" appears twice. Corrections merge by
  // key and the space wins: "a" becomes "space", while "b" keeps the base value 2.
  EXPECT_EQ(enhancement(base), Json::parse(R"({
    "hotwords": "", "prompt": "mail", "prompt_preset": "formal", "prompt_template_id": "t1",
    "llm_system_prompt": "请润色",
    "vocabulary": {"names": ["Ada", "Ada", "Bo"], "terms": ["SMTP"],
                   "corrections": {"a": "space", "b": 2}, "abbreviations": {"cc": "copy"}}})"));
  // The prompt's length is counted in UTF-8 bytes: three characters of three bytes each make 9.
  EXPECT_THAT(log.lines(),
              testing::ElementsAre("INFO Built ASR enhancement: hotwords=false, prompt=true, "
                                   "preset=formal, template_id=t1, llm_prompt=9, vocab=true"));

  // Deleting the active space takes its contribution away, which leaves the base vocabulary alone.
  ASSERT_TRUE(spaces.delete_config(id));
  EXPECT_EQ(enhancement(base), Json({{"vocabulary", Json(json::encode(base))}}));
}

TEST_F(RecordingContext, HasNoEnhancementWhenThereIsNothingToTell) {
  // A language by itself is no enhancement, so the result is null and not an empty object.
  activate_space({.asr_language = "en"});
  EXPECT_EQ(enhancement(std::nullopt), nullptr);
  activate_space({.asr_prompt = "mail"});
  EXPECT_EQ(enhancement(std::nullopt), Json({{"prompt", "mail"}}));
}

}  // namespace
}  // namespace talvora::recording_service
