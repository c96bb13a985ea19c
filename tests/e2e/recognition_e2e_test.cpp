#include <gmock/gmock.h>

#include "support/desktop.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"

namespace talvora {
namespace {

using test::eventually;

// What a user adds on the Vocabulary page for a name that the recogniser writes in lower case.
constexpr std::string_view kVocabulary = R"([
  {"id": "c1", "term": "london", "display_as": "London", "category": "correction",
   "usage_count": 0, "enabled": true, "created_at": 1, "updated_at": 1}
])";

class Recognition : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << desktop.program.log() << desktop.process.errors();
  }

  test::Desktop desktop{{{"vocabulary.json", std::string(kVocabulary)}}};
};

TEST_F(Recognition, WordsSpokenUnderTheShortcutAreTypedWithTheVocabularysCorrection) {
  desktop.sign_in();
  const test::TextWindow editor;
  const auto dictate = [&](const std::string& words) {
    desktop.press_shortcut();
    desktop.speech.wait_for("start_recording");
    test::wait_until("audio flows", [&] {
      return desktop.speech.connections().back().received().back() == "audio";
    });
    desktop.sound.say_clearly(words);
    desktop.release_shortcut();
  };

  dictate("my name is ann and i live in london");
  ASSERT_TRUE(eventually([&] { return editor.text().ends_with(". "); })) << editor.text();
  const std::string typed = editor.text();
  EXPECT_THAT(typed, testing::StartsWith("My name is "));
  EXPECT_THAT(typed, testing::EndsWith(" in London. "));

  // The panel showed the words while they were spoken, and the history keeps them as heard.
  const auto record = desktop.speech.wait_for("stop_recording");
  EXPECT_THAT(record.json["sent"].dump(), testing::HasSubstr(R"(\"type\":\"transcript\")"));
  ASSERT_TRUE(
      eventually([&] { return desktop.program.data_file("history.json").contains("London"); }));
  const Json history = Json::parse(desktop.program.data_file("history.json"));
  EXPECT_EQ(history[0]["response_text"], typed);
  EXPECT_THAT(history[0]["transcript"].get<std::string>(), testing::EndsWith(" london"));

  // The next dictation follows as the next sentence.
  dictate("thank you very much");
  EXPECT_TRUE(eventually([&] { return editor.text() == typed + "Thank you very much. "; }))
      << editor.text();
}

TEST(LongDictation, AtTheServersLimitWhatWasHeardIsTypedAndTheRestIgnored) {
  // The server takes 3 s of a dictation; the user goes on speaking with the shortcut held.
  const test::Desktop desktop({}, {}, {"--max-dictation-seconds", "3"});
  desktop.sign_in();
  const test::TextWindow editor;

  desktop.press_shortcut();
  desktop.speech.wait_for("start_recording");
  test::wait_until("audio flows", [&] {
    return desktop.speech.connections().back().received().back() == "audio";
  });
  desktop.sound.say_clearly("thank you very much");
  // The program stops recording by itself once the server has answered.
  desktop.speech.wait_for("stop_recording");
  desktop.sound.say_clearly("the weather is nice today");
  desktop.release_shortcut();

  EXPECT_TRUE(eventually([&] { return editor.text() == "Thank you very much. "; }))
      << editor.text();
  ASSERT_TRUE(
      eventually([&] { return desktop.program.data_file("history.json").contains("Thank"); }));
  const Json history = Json::parse(desktop.program.data_file("history.json"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["response_text"], "Thank you very much. ");
}

}  // namespace
}  // namespace talvora
