/*
 * Calls the settings commands as the user interface would and checks that a change reaches the
 * part that uses it: the registered global shortcut, or the recorder's configuration. A shortcut
 * change is compared in three places, namely the registration, the stored text and the event sent
 * out. Refused changes must leave the earlier state as it was. The recorder tests also need a
 * sound server, which supplies the list of input devices.
 */
#include <gmock/gmock.h>

#include "audio/recorder.hpp"
#include "bootstrap/shortcuts.hpp"
#include "runtime/runtime.hpp"
#include "settings/settings.hpp"
#include "support/backend.hpp"
#include "support/sound_server.hpp"

namespace talvora::settings_service {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ShortcutSetting : public testing::Test {
 protected:
  // Writes the text straight into the settings and then binds it as at startup, so no change event
  // is sent and the text is not checked beforehand.
  Result<> start_with(const std::string& stored) {
    backend.state.settings->set_shortcut(stored);
    return runtime::block_on(
        shortcuts::apply_shortcut_binding_on_startup(backend.app, backend.state));
  }
  std::string set(const std::string& text) {
    return backend.call("set_shortcut", {{"shortcut", text}});
  }
  std::vector<std::string> registered() { return backend.shell->global_shortcuts().registered(); }
  std::string stored() { return backend.state.settings->get().shortcut; }

  test::Backend backend;
};

TEST_F(ShortcutSetting, AChangeMovesTheRegistrationIsStoredAndIsAnnounced) {
  ASSERT_TRUE(start_with("Fn+F8"));
  EXPECT_THAT(registered(), ElementsAre("F8"));

  // Setting the same shortcut twice must succeed and not clash with its own registration. The text
  // is stored and announced as typed, with its leading space, while the registration uses the
  // normalized "Alt+k".
  for (int time = 0; time < 2; ++time) EXPECT_EQ(set(" Alt+K"), "null");
  EXPECT_THAT(registered(), ElementsAre("Alt+k"));
  EXPECT_EQ(stored(), " Alt+K");

  // An empty text set by the user removes the shortcut, unlike an empty text found at startup,
  // which binds the default.
  EXPECT_EQ(set(""), "null");
  EXPECT_THAT(registered(), IsEmpty());
  EXPECT_THAT(backend.shell->payloads("shortcut-changed"), ElementsAre(" Alt+K", " Alt+K", ""));
}

TEST_F(ShortcutSetting, TheDefaultThatStandsInForAnEmptyTextSurvivesRefusalsAndYieldsToAChange) {
  ASSERT_TRUE(start_with(""));
  // Each text is refused for a different reason: Fn in a combination, Fn alone, an unknown key,
  // and a key that the registration itself turns down. The last is the hardest to survive, as it
  // fails only at the point of registering.
  const std::pair<std::string, std::string> refusals[] = {
      {"Control + Fn + K", "暂不支持 Fn 与其他键组合，请使用纯 Fn 或不含 Fn 的快捷键"},
      {" Fn ", "Fn 单键快捷键仅在 macOS 上可用"},
      {"Control+Nonsense", R"(无效的快捷键: unknown key "Nonsense")"},
      {std::string(test::FakeShortcuts::kTaken), "注册快捷键失败: taken"},
  };
  for (const auto& [text, error] : refusals) {
    EXPECT_EQ(set(text), "error: " + error);
    EXPECT_THAT(registered(), ElementsAre("Control+space")) << text;
  }
  // The default is registered without being stored, and a refusal neither stores nor announces
  // anything.
  EXPECT_EQ(stored(), "");
  EXPECT_THAT(backend.shell->events(), IsEmpty());

  EXPECT_EQ(set("F8"), "null");
  EXPECT_THAT(registered(), ElementsAre("F8"));
}

TEST_F(ShortcutSetting, ChangesAtTheSameTimeLeaveOnlyTheStoredOneRegistered) {
  // Fn alone cannot be bound here, so the test begins with nothing registered.
  EXPECT_FALSE(start_with("Fn"));
  std::vector<std::future<shell::Reply>> changes;
  for (int key = 1; key <= 24; ++key) {
    changes.push_back(backend.start("set_shortcut", {{"shortcut", fmt::format("F{}", key)}}));
  }
  for (auto& change : changes) EXPECT_EQ(test::describe(change.get()), "null");
  // Which change comes last is open. What counts is that registering and storing happen as one
  // step, or an earlier key could stay registered or differ from the stored one.
  EXPECT_THAT(registered(), ElementsAre(stored()));
}

class RecorderSettings : public testing::Test {
 protected:
  audio::RecorderConfig config() { return backend.state.audio_recorder->lock()->config(); }

  // Declared before the backend, so it is up when the backend is built and outlives it.
  test::SoundServer sound;
  test::Backend backend;
};

TEST_F(RecorderSettings, EachChangeReachesTheRecorderAndKeepsTheOther) {
  EXPECT_EQ(backend.call("get_input_devices"),
            R"([{"name":"default","is_default":true},{"name":"pulse","is_default":false}])");
  EXPECT_EQ(backend.call("set_input_device", {{"deviceName", "pulse"}}), "null");
  EXPECT_EQ(backend.call("set_audio_encoding", {{"encoding", "pcm"}}), "null");
  // Encoding names are case-sensitive, and the refusal leaves the "pcm" set just before in place.
  EXPECT_EQ(backend.call("set_audio_encoding", {{"encoding", "Opus"}}),
            "error: 不支持的编码格式: Opus");
  EXPECT_EQ(config().device_name, "pulse");

  // Leaving out the device name goes back to the default device, which the configuration holds as
  // no name. The encoding must survive this.
  EXPECT_EQ(backend.call("set_input_device"), "null");
  EXPECT_EQ(config().device_name, std::nullopt);
  EXPECT_EQ(config().encoding, audio::AudioEncoding::Pcm16Bit);
}

TEST_F(RecorderSettings, ARecordingRefusesBothAndGoesOn) {
  const auto recording = backend.state.audio_recorder->lock()->start_recording();
  ASSERT_TRUE(recording);
  EXPECT_EQ(backend.call("set_input_device", {{"deviceName", "pulse"}}),
            "error: 录音中无法切换麦克风");
  EXPECT_EQ(backend.call("set_audio_encoding", {{"encoding", "pcm"}}),
            "error: 录音中无法切换音频编码");
  // Nothing was written: a refused change must not be saved and then take effect at the next
  // start.
  EXPECT_EQ(backend.data_dir.read("settings.json"), "");
  EXPECT_TRUE(backend.state.audio_recorder->lock()->is_recording());
}

}  // namespace
}  // namespace talvora::settings_service
