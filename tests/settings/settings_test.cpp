/*
 * Tests the settings store from both sides: what its setters accept, keep in memory and write, and
 * what it makes of the file it finds at the start. Setters validate, but loading does not; a file
 * is taken whole or refused whole. Most tests compare the complete settings as text, so a field
 * changed by accident shows up as well. A second store or a restart on the same directory tells
 * what is on disk from what is only in memory.
 */
#include "settings/settings.hpp"

#include <gmock/gmock.h>

#include <thread>

#include "support/backend.hpp"
#include "support/golden.hpp"
#include "support/log_capture.hpp"

namespace talvora::settings {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// Compared as exact text, so the order of the keys matters too.
constexpr auto kDefaults =
    R"({"server_url":"https://api.talvora.example","asr_language":"zh","audio_encoding":"opus",)"
    R"("auto_punctuation":true,"recording_mode":"toggle","shortcut":"Control+Space",)"
    R"("show_in_dock":true,"show_text_in_floating_window":false,"input_device":null,)"
    R"("preferred_ai_provider":null,"preferred_ai_model":null,"preferred_asr_provider":null,)"
    R"("ui_language":"system"})";

/// A file with five of the six required keys, and `more`.
std::string file_with(std::string_view more) {
  // The closing brace is missing on purpose; the caller supplies it in `more`, which allows broken
  // endings. The URL and the language are values that the setters would refuse.
  return fmt::format(R"({{"server_url":"ftp://x","asr_language":"ZH","audio_encoding":"opus",)"
                     R"("auto_punctuation":true,"recording_mode":"toggle"{})",
                     more);
}

std::string dump(const SettingsStorage& store) { return json::compact(json::encode(store.get())); }

TEST(Settings, EverySetterReachesTheFileAndSurvivesARestart) {
  test::Backend backend;
  EXPECT_EQ(backend.call("get_settings"), kDefaults);
  // Reading the defaults does not create a file.
  EXPECT_THAT(backend.data_dir.names(), ElementsAre());

  backend.value("set_server_url", {{"url", "HTTPS://Example.org:8443/base/"}});
  backend.value("set_asr_language", {{"language", "yue"}});
  backend.value("set_auto_punctuation", {{"enabled", false}});
  backend.value("set_recording_mode", {{"mode", "hold"}});
  backend.value("set_show_in_dock", {{"enabled", false}});
  backend.value("set_show_text_in_floating_window", {{"enabled", true}});
  backend.value("set_ui_language", {{"language", "ja"}});
  auto& store = *backend.state.settings;
  EXPECT_TRUE(store.set_audio_encoding("pcm"));
  store.set_shortcut("");
  store.set_input_device("麦克风");
  store.set_ai_provider("");
  store.set_ai_model("dropped");
  // Clears the model again, so "dropped" must not turn up in the file.
  store.set_ai_model(std::nullopt);
  store.set_asr_provider("cloud");

  const auto golden = test::golden("settings.json");
  EXPECT_EQ(backend.data_dir.read("settings.json"), golden);
  // These two are all the events that the setters above may cause, in this order.
  EXPECT_THAT(backend.shell->events(),
              ElementsAre(R"(auth-changed {"email":null,"isLoggedIn":false})",
                          "floating-text-visibility-changed true"));
  backend.restart();
  EXPECT_EQ(backend.value("get_settings"), Json::parse(golden));
}

TEST(Settings, ARefusedValueChangesAndWritesNothing) {
  using S = SettingsStorage;
  const std::tuple<Result<> (S::*)(std::string), const char*, const char*> cases[] = {
      {&S::set_asr_language, "ZH", "不支持的语言: ZH"},
      {&S::set_asr_language, "system", "不支持的语言: system"},
      {&S::set_audio_encoding, "PCM", "不支持的编码格式: PCM"},
      {&S::set_recording_mode, " hold", "不支持的录音模式:  hold"},
      {&S::set_ui_language, "ko", "不支持的界面语言: ko"},
      {&S::set_server_url, "", "无效的 URL: "},
      {&S::set_server_url, "example.org/path", "无效的 URL: "},
      {&S::set_server_url, "http://a\r\nHost: b", "无效的 URL: "},
      {&S::set_server_url, "http://example.org:65536", "无效的 URL: "},
      {&S::set_server_url, "http://example.org:99999", "无效的 URL: "},
      {&S::set_server_url, "https://127.0.0.1.example.org", "无效的 URL: "},
      {&S::set_server_url, "ftp://example.org", "只允许 HTTP 和 HTTPS 协议"},
      {&S::set_server_url, "wss://example.org", "只允许 HTTP 和 HTTPS 协议"},
      {&S::set_server_url, "https:/path", "URL 必须包含主机名"},
      {&S::set_server_url, "https://:443/", "主机名不能为空"},
      {&S::set_server_url, "http://example.org", "远程服务器必须使用 HTTPS"},
      {&S::set_server_url, "HTTP://10.0.0.1:8080/", "远程服务器必须使用 HTTPS"},
      {&S::set_server_url, "http://localhost.example.org", "远程服务器必须使用 HTTPS"},
      {&S::set_server_url, "http://127.0.0.1@example.org", "远程服务器必须使用 HTTPS"},
  };
  const test::TempDir dir;
  SettingsStorage store(dir.path());
  for (const auto& [setter, value, refusal] : cases) {
    const auto result = (store.*setter)(value);
    // An accepted value turns into the text "accepted", which matches no refusal and shows up in
    // the failure.
    EXPECT_THAT(result ? "accepted" : result.error(), StartsWith(refusal)) << value;
  }
  // Neither the memory nor the directory may show a trace of the refused values.
  EXPECT_EQ(dump(store), kDefaults);
  EXPECT_THAT(dir.names(), ElementsAre());
}

TEST(Settings, PlainHttpIsAcceptedForThisMachineOnly) {
  const test::TempDir dir;
  SettingsStorage store(dir.path());
  for (const char* url : {"http://127.0.0.1:8080", "http://127.1.2.3/", "http://[::1]:9",
                          "http://LocalHost:1/api", "https://example.org"}) {
    EXPECT_TRUE(store.set_server_url(url)) << url;
    // The URL is kept exactly as given, capitals included.
    EXPECT_EQ(store.get().server_url, url);
  }
}

TEST(Settings, OnlyTheLeadingSchemeBecomesAWebSocketScheme) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://[::1]:8080/", "ws://[::1]:8080/"},
      {"HTTPS://Example.org", "wss://Example.org"},
      {"https://a.org/?next=http://b.org", "wss://a.org/?next=http://b.org"},
      {"ftp://a.org/https://b.org", "ftp://a.org/https://b.org"},
  };
  for (const auto& [url, expected] : cases) {
    AppSettings settings;
    // Set directly on the struct, past the setter's checks, so that a scheme it refuses can be
    // tried. Such a URL comes back unchanged.
    settings.server_url = url;
    EXPECT_EQ(settings.ws_url(), expected);
  }
}

TEST(Settings, AFileNeedsOnlyTheRequiredKeysAndIsNotValidated) {
  const test::TempDir dir;
  // Adds the sixth required key. The other keys take their defaults, the unknown one is ignored,
  // and the bad URL and language are loaded as they are.
  dir.write("settings.json", file_with(R"(,"shortcut":"F9","input_device":null,"later":[1]})"));
  // Keeps the key order of the defaults while values are replaced, so the two texts can be
  // compared directly.
  auto expected = OrderedJson::parse(kDefaults);
  expected.update({{"server_url", "ftp://x"}, {"asr_language", "ZH"}, {"shortcut", "F9"}});
  EXPECT_EQ(dump(SettingsStorage(dir.path())), expected.dump());
}

TEST(Settings, ABadFileIsRefusedAsAWholeAndKept) {
  // Each ending breaks one thing: a missing, null or repeated shortcut, a null language, a number
  // for a flag, and text after the end. None of the readable values may be used.
  for (const auto* ending : {"}", R"(,"shortcut":null})", R"(,"shortcut":"","shortcut":""})",
                             R"(,"shortcut":"","ui_language":null})",
                             R"(,"shortcut":"","show_in_dock":1})", R"(,"shortcut":""} x)"}) {
    SCOPED_TRACE(ending);
    const test::TempDir dir;
    const test::LogCapture logs;
    dir.write("settings.json", file_with(ending));
    SettingsStorage store(dir.path());
    EXPECT_EQ(dump(store), kDefaults);
    EXPECT_THAT(logs.lines(), ElementsAre(StartsWith("ERROR Failed to parse settings file: ")));

    // The first write after a refused load must not overwrite the user's file, which stays beside
    // the new one with its content intact.
    store.set_show_in_dock(false);
    ASSERT_THAT(dir.names(), ElementsAre("settings.json", StartsWith("settings.json.corrupt-")));
    EXPECT_EQ(dir.read(dir.names()[1]), file_with(ending));
  }
}

TEST(Settings, AWriteThatWasCutOffByACrashIsIgnored) {
  const test::TempDir dir;
  dir.write("settings.json", test::golden("settings.json"));
  // A leftover temporary file holding half a document. Loading goes by the exact name and still
  // finds the complete settings.
  dir.write("settings.json.tmp-a1B2c3", R"({"server_url": "ht)");
  EXPECT_EQ(SettingsStorage(dir.path()).get().asr_language, "yue");
}

TEST(Settings, AValueThatCannotBeWrittenStaysInMemory) {
  const test::TempDir dir;
  const test::LogCapture logs;
  dir.write("file", "");
  // "file" is a regular file, so no directory can be created beneath it and every write fails.
  SettingsStorage store(dir / "file/data");
  // The setter reports success all the same: its result tells whether the value was valid, and the
  // failed write is only logged.
  EXPECT_TRUE(store.set_asr_language("en"));
  EXPECT_EQ(store.get().asr_language, "en");
  EXPECT_TRUE(logs.contains("ERROR [Settings] Failed to create storage directory: "));
  EXPECT_FALSE(logs.contains("persisted successfully"));
}

TEST(Settings, SettersOnTwoThreadsBothLand) {
  const test::TempDir dir;
  SettingsStorage store(dir.path());
  // Both threads write 0 to 20, each into a field of its own, and each write stores the whole
  // file.
  const auto count_up = [&](auto setter) {
    for (int i = 0; i <= 20; ++i) (store.*setter)(std::to_string(i));
  };
  {
    // Joined at the end of this block, before the file is read back.
    const std::jthread other(count_up, &SettingsStorage::set_ai_model);
    count_up(&SettingsStorage::set_input_device);
  }
  // Read from disk by a new store. Had either thread written an outdated copy of the other's field
  // last, one of them would be short of 20.
  const auto stored = SettingsStorage(dir.path()).get();
  EXPECT_EQ(stored.preferred_ai_model, "20");
  EXPECT_EQ(stored.input_device, "20");
}

}  // namespace
}  // namespace talvora::settings
