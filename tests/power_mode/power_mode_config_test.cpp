/*
 * Pins down how lists of power modes are read from JSON and written back, the exact errors for bad
 * input, and the addresses that a site trigger covers. Input comes either as text through
 * json::read, whose errors end in a line and column, or as parsed values through json::decode,
 * whose errors carry no position. Records are accepted both as objects and as arrays that list the
 * fields in order.
 */
#include "power_mode/power_mode_config.hpp"

#include <gmock/gmock.h>

#include "support/golden.hpp"

namespace talvora::power_mode {
namespace {

using Configs = std::vector<PowerModeConfig>;

TEST(PowerModeConfig, BothFormsAreWrittenBackWholeInTheExactLayout) {
  const auto golden = test::golden("power_modes.json");
  // The object form mixes the order of the keys, adds an unknown one and repeats "teh", where the
  // last value wins. The largest 64-bit number, 18446744073709551615, has to come through
  // unchanged, which a floating point value could not manage.
  const std::string forms[] = {
      golden,
      R"([{"updated_at":18446744073709551615,"created_at":1,"emoji":"📝","name":"\"写\n\u001F\/",
           "id":"a","unknown":[{}],"app_configs":[["1","org.example.editor","Editor"]],
           "settings":{"asr_language":"en","prompt_preset":"",
                       "vocabulary":{"corrections":{"teh":"ten","teh":"the"}}}}])",
      R"([["a","\"写\n\u001f/","📝",null,[["1","org.example.editor","Editor"]],[],
           ["en",null,null,null,null,null,null,null,null,null,"",null,null,[[],[],{"teh":"the"}]],
           true,false,1,18446744073709551615]])",
  };
  for (const auto& form : forms) {
    EXPECT_EQ(json::pretty(json::encode(json::read<Configs>(form).value())), golden);
  }
}

TEST(PowerModeConfig, IdNameAndEmojiAreEnough) {
  // Taken before decoding, so the times that are filled in for the missing fields cannot lie
  // before it.
  const auto start = util::current_time();
  const auto config = json::decode<PowerModeConfig>(Json{"a", "b", "c"}).value();
  EXPECT_TRUE(config.is_enabled);
  EXPECT_FALSE(config.settings.vocabulary);
  EXPECT_GE(config.created_at, start);
  EXPECT_GE(config.updated_at, start);
  // Eight elements are the fewest that an array of settings may have; the next test shows seven
  // being refused.
  EXPECT_TRUE(json::read<PowerModeSettings>("[null,null,null,null,null,null,null,null]"));
}

TEST(PowerModeConfig, ABadArgumentIsRefusedWithoutAPosition) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"({"icon":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"is_enabled":null})", "invalid type: null, expected a boolean"},
      {R"({"settings":null})", "invalid type: null, expected struct PowerModeSettings"},
      {R"({"created_at":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"created_at":1.5})", "invalid type: floating point `1.5`, expected u64"},
      {R"({"app_configs":{}})", "invalid type: map, expected a sequence"},
      {R"({"app_configs":[{"app_name":""}]})", "missing field `id`"},
      {R"({"app_configs":[["a"]]})", "invalid length 1, expected struct AppConfig with 3 elements"},
      {R"({"url_configs":["a"]})", R"(invalid type: string "a", expected struct UrlConfig)"},
      {R"({"url_configs":[["a","b","c"]]})", "invalid length 3, expected fewer elements in array"},
      {R"({"settings":[null,null,null,null,null,null,null]})",
       "invalid length 7, expected struct PowerModeSettings with 14 elements"},
      {R"({"settings":{"vocabulary":1}})",
       "invalid type: integer `1`, expected struct SpaceVocabulary"},
      {R"({"settings":{"vocabulary":{"names":null}}})", "invalid type: null, expected a sequence"},
      {R"({"settings":{"vocabulary":{"corrections":[]}}})",
       "invalid type: sequence, expected a map"},
  };
  for (const auto& [change, error] : cases) {
    Json config{{"id", "a"}, {"name", "b"}, {"emoji", "c"}};
    // Lays the change over a record that is valid as it stands, so each case has one thing to
    // complain about.
    config.update(Json::parse(change));
    const auto result = json::decode<PowerModeConfig>(config);
    // A value that is wrongly let through shows up as "accepted" in the failure message.
    EXPECT_EQ(result ? "accepted" : result.error(), error);
  }
}

TEST(PowerModeConfig, ABadListFileIsRefusedWithAPosition) {
  // Columns count bytes: in the case of the missing `emoji`, 写 takes three of them, which puts the
  // closing brace at column 23. An error listed without its column number leaves the exact place
  // open, as only the start of the text is compared.
  const std::pair<const char*, const char*> cases[] = {
      {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
      {"{}", "invalid type: map, expected a sequence at line 1 column "},
      {"[] x", "trailing characters at line 1 column 4"},
      {R"([["a","b","c"],)"
       "\n"
       R"({"id":"a","name":"写"}])",
       "missing field `emoji` at line 2 column 23"},
      {R"([{"name":"a","name":"b"}])", "duplicate field `name` at line 1 column "},
      {R"([["a","b"]])",
       "invalid length 2, expected struct PowerModeConfig with 11 elements at line 1 column 10"},
      {R"([["a","b","c",null,[],[],{},true,true,1,2,3]])", "trailing characters at line 1 column "},
  };
  for (const auto& [text, error] : cases) {
    const auto result = json::read<Configs>(text);
    EXPECT_THAT(result ? "accepted" : result.error(), testing::StartsWith(error));
  }
}

TEST(PowerModeConfig, ASiteTriggerCoversItsAddressAndWhatLiesBelow) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"HTTPS://WWW.Example.org/", "example.org", true},
      {"example.org", "http://www.example.org/a/b", true},
      {"example.org", "example.org?q=1", true},
      {"example.org", "example.org.evil.test", false},
      {"example.org", "example.org:8080", false},
      {"example.org", "example.org#top", false},
      {"example.org", "mail.example.org", false},
      {"example.org/docs", "example.org/docs/1", true},
      {"example.org/docs", "example.org/docs2", false},
      {"example.org/docs", "example.org", false},
      {"https://", "example.org", false},
      {"//", "", true},
  };
  for (const auto& [trigger, address, expected] : cases) {
    PowerModeConfig config;
    // The trigger under test comes second, behind one that does not match, so the search has to go
    // past the first entry.
    config.url_configs = {{"1", "other.test"}, {"2", trigger}};
    EXPECT_EQ(config.matches_url(address), expected) << trigger << " and " << address;
  }
}

}  // namespace
}  // namespace talvora::power_mode
