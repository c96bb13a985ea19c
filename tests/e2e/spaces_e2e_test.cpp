/*
 * Follows one Space through its whole life on the page: created with nearly every field filled,
 * edited, kept over a restart and made the default. After each save the stored power_modes.json is
 * compared in full, so a field that changes unasked fails the test too. Later steps also ask the
 * backend through the page, to see that its answer agrees with the file.
 */
#include <gmock/gmock.h>

#include "support/desktop.hpp"
#include "support/wait.hpp"

namespace talvora {
namespace {

using test::eventually;

class Spaces : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << desktop.program.log() << page.page_text();
  }

  Json stored() const { return Json::parse(desktop.program.data_file("power_modes.json")); }

  /// What the backend answers the page.
  Json backend(const std::string& command) const {
    // Runs inside the page, through the same bridge object to the shell; the command name arrives
    // as arguments[0] and the command gets an empty argument object.
    return page.execute("return window.__SHELL__.invoke(arguments[0], {})", Json::array({command}));
  }

  // Picks an option by its value, not its label; an empty value selects the entry that stands for
  // no choice.
  void choose(const std::string& select, const std::string& value) const {
    page.click(page.find(fmt::format(R"({} option[value="{}"])", select, value)));
  }

  // Returns only when the editor is gone, so the file can be read and the editor reopened. Closing
  // the notices matters for the check as well: one left over from the first save would satisfy the
  // second.
  void save() const {
    page.click(page.find("#space-save"));
    EXPECT_TRUE(page.shows("场景已更新"));
    EXPECT_TRUE(eventually([&] { return !page.has("#space-editor"); }));
    // They would cover the right-hand side of the editor when it opens again.
    page.execute(R"(document.querySelectorAll('button[aria-label="关闭提示"]')
                      .forEach((close) => close.click()))");
  }

  test::DrivenDesktop desktop;
  const test::WebDriver& page = desktop.driver;
};

TEST_F(Spaces, ASpaceMadeOnThePageIsStoredAsBuiltKeptOverARestartAndMadeTheDefault) {
  desktop.sign_in();
  desktop.open("场景");
  EXPECT_EQ(page.text(page.find("#spaces-count")), "0");

  page.click(page.find("#space-add"));
  // The blanks around the name and the site are typed on purpose; both are stored trimmed.
  page.type(page.find("#space-name"), "  周报  ");
  page.click(page.find("[data-icon=mail]"));
  page.type(page.find("#space-site"), " mail.example.com ");
  page.click(page.find("#space-site-add"));
  choose("#space-asr-language", "en");
  choose("#space-audio-encoding", "pcm");
  choose("#space-recording-mode", "toggle");
  choose("#space-auto-punctuation", "false");
  choose("#space-prompt-preset", "email");
  // Switches the custom prompt on before its text is typed. The same click in the edit below
  // switches it off, and the stored prompt becomes null.
  page.click(page.find("#space-custom-prompt"));
  page.type(page.find("#space-llm-prompt"), "Write politely.");
  page.type(page.find("#space-asr-hotwords"), "Talvora, k8s");
  page.type(page.find("#space-asr-prompt"), "Office talk.");
  // Splits at the commas, trims the parts and drops the empty ones, so two names are stored.
  page.type(page.find("#space-vocabulary-names"), "Ann,, Bob ,");
  page.type(page.find("#space-vocabulary-terms"), "OKR");
  save();

  ASSERT_EQ(stored().size(), 1);
  const Json created = stored()[0];
  const std::string id = created["id"];
  EXPECT_EQ(page.text(page.find("#spaces-count")), "1");
  EXPECT_EQ(created["name"], "周报");
  EXPECT_EQ(created["emoji"], "📧");
  EXPECT_EQ(created["icon"], "mail");
  EXPECT_EQ(created["app_configs"], Json::array());
  ASSERT_EQ(created["url_configs"].size(), 1);
  EXPECT_EQ(created["url_configs"][0]["url"], "mail.example.com");
  // Choices that were not made are stored as null rather than left out, and the option value
  // "false" becomes a real boolean.
  EXPECT_EQ(created["settings"], Json::parse(R"({
      "asr_language": "en", "auto_punctuation": false, "audio_encoding": "pcm",
      "recording_mode": "toggle", "input_device": null, "preferred_ai_provider": null,
      "preferred_ai_model": null, "preferred_asr_provider": null,
      "asr_hotwords": "Talvora, k8s", "asr_prompt": "Office talk.", "prompt_preset": "email",
      "prompt_template_id": null, "llm_system_prompt": "Write politely.",
      "vocabulary": {"names": ["Ann", "Bob"], "terms": ["OKR"], "corrections": {},
                     "abbreviations": {}}})"));
  EXPECT_EQ(created["is_enabled"], true);
  EXPECT_EQ(created["is_default"], false);

  // Edited: the custom prompt off, the site and the recording mode gone, the names emptied.
  const auto card = fmt::format("article[data-space-id=\"{}\"]", id);
  page.click(page.find(card + " [data-action=edit]"));
  EXPECT_EQ(page.property(page.find("#space-vocabulary-names"), "value"), "Ann, Bob");
  page.click(page.find(R"(#space-editor button[aria-label="删除 mail.example.com"])"));
  // Enter adds the site here, where the first round used the button.
  page.type(page.find("#space-site"), "docs.example.com" + test::keys::kEnter);
  choose("#space-recording-mode", "");
  page.click(page.find("#space-custom-prompt"));
  // Control+A selects the old names; the null key then releases Control, so that Backspace arrives
  // plain and deletes the selection.
  page.type(page.find("#space-vocabulary-names"),
            test::keys::kControl + "a" + test::keys::kNull + test::keys::kBackspace);
  save();

  const Json edited = stored()[0];
  // Starts from the Space as created and changes only what the edit touched. The new site's id and
  // the update time can't be known beforehand, so they are copied from the result; the site is
  // checked on its own below.
  Json expected = created;
  expected["url_configs"] = edited["url_configs"];
  expected["settings"]["recording_mode"] = nullptr;
  expected["settings"]["llm_system_prompt"] = nullptr;
  expected["settings"]["vocabulary"]["names"] = Json::array();
  expected["updated_at"] = edited["updated_at"];
  EXPECT_EQ(edited, expected);
  ASSERT_EQ(edited["url_configs"].size(), 1);
  EXPECT_EQ(edited["url_configs"][0]["url"], "docs.example.com");
  // A site that replaces another is a new entry with its own id.
  EXPECT_NE(edited["url_configs"][0]["id"], created["url_configs"][0]["id"]);

  desktop.restart();
  desktop.open("场景");
  EXPECT_TRUE(page.shows("周报\n设为默认\n0 个应用, 1 个网站\nEnglish · PCM · 自动标点 关闭"));
  // After the restart the backend can only have this Space from the file, so equality shows that
  // nothing was lost in loading.
  EXPECT_EQ(backend("get_power_modes"), Json::array({edited}));
  EXPECT_EQ(backend("get_active_power_mode"), nullptr);

  page.click(page.find(card + " [data-action=default]"));
  EXPECT_TRUE(page.shows("已设为默认"));
  EXPECT_TRUE(page.shows("周报\n默认"));
  EXPECT_EQ(stored()[0]["is_default"], true);
  EXPECT_EQ(backend("get_power_modes")[0]["is_default"], true);
  // The focused window names no application and no site here, so even the default Space is
  // never applied by itself.
  EXPECT_EQ(backend("get_active_power_mode"), nullptr);
  EXPECT_FALSE(page.page_text().contains("当前生效"));
}

}  // namespace
}  // namespace talvora
