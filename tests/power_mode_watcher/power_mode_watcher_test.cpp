/*
 * Feeds made-up windows to the matching function and to a running watcher, and checks which
 * Space's settings lie over the user's own. The fixture replaces the passing of time with a manual
 * clock: focus sets the window, advances one 500 ms period and waits until the watcher has set its
 * next timer, so a whole cycle is over before anything is checked. Results are read back as
 * settings, log lines and announced events. The window may only be changed between cycles, since
 * the watcher's callback reads it without a lock.
 */
#include "power_mode_watcher/power_mode_watcher.hpp"

#include <gmock/gmock.h>

#include "power_mode/power_mode.hpp"
#include "settings/settings.hpp"
#include "support/backend.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"

namespace talvora::power_mode_watcher {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using Text = std::optional<std::string>;

// Each Space is triggered by the application of its own name.
constexpr auto kSpaces = R"([
  {"id":"editor","name":"Editor","emoji":"📝","app_configs":[["1","editor",""]],
   "settings":{"asr_language":"en","auto_punctuation":false,"preferred_ai_model":"large"}},
  {"id":"chat","name":"Chat","emoji":"","app_configs":[["1","chat",""]],
   "url_configs":[["1","chat.test"]],
   "settings":{"audio_encoding":"pcm","recording_mode":"hold","input_device":"headset",
               "preferred_ai_provider":"p","preferred_asr_provider":"q"}},
  {"id":"broken","name":"Broken","emoji":"","app_configs":[["1","broken",""]],
   "settings":{"asr_language":"ja","recording_mode":"tap"}}])";

TEST(FindMatchingConfig, ASiteBeatsAnApplicationWhichBeatsTheFirstEnabledDefault) {
  // Captured by reference in match, so the flags changed further down affect later calls.
  auto configs = json::read<std::vector<power_mode::PowerModeConfig>>(kSpaces).value();
  const auto match = [&](Text bundle_id, Text url) {
    const auto config = find_matching_config(configs, bundle_id, url);
    return config ? config->id : "none";
  };
  // The site wins although the application belongs to another Space. With an unknown site the
  // application decides, and its id is compared with case.
  EXPECT_EQ(match("editor", "https://chat.test/room"), "chat");
  EXPECT_EQ(match("editor", "other.test"), "editor");
  EXPECT_EQ(match("Editor", std::nullopt), "none");

  // Two defaults at once: the application still goes first, and without one the earlier in the
  // list wins.
  configs[1].is_default = configs[2].is_default = true;
  EXPECT_EQ(match("broken", std::nullopt), "broken");
  EXPECT_EQ(match(std::nullopt, std::nullopt), "chat");
  // A disabled Space is passed over as site, application and default alike, which leaves the
  // second default.
  configs[1].is_enabled = false;
  EXPECT_EQ(match("chat", "chat.test"), "broken");
}

class Watcher : public testing::Test {
 protected:
  // The list is written before the restart that loads it. The input device gets a value unlike the
  // default, so that restoring the user's settings can be told from resetting them.
  Watcher() {
    backend.data_dir.write("power_modes.json", kSpaces);
    backend.restart();
    backend.state.settings->set_input_device("own");
    own_settings = settings();
    spawn();
    // The watcher sets its timer on its own time. Without this wait, the first advance could come
    // before there is a timer to fire.
    clock.wait_for_timer(500ms);
  }

  void spawn() {
    const auto& state = backend.state;
    // The running flag belongs to the backend's state, so a second spawn on the same state meets
    // the first one's flag.
    spawn_power_mode_watcher(backend.app, state.power_modes, state.settings,
                             state.power_mode_watcher_running, [this] {
                               ++queries;
                               return window;
                             });
  }

  /// Runs one cycle with that window in focus.
  void focus(Text bundle_id, Text url = std::nullopt) {
    window = {bundle_id, std::nullopt, url};
    clock.advance(500ms);
    // The next timer is set once the cycle is done, so this is the signal that its effects can be
    // checked.
    clock.wait_for_timer(500ms);
  }

  Json settings() { return backend.value("get_settings"); }
  Json own_settings_with(const Json& overrides) {
    // Starts from the user's settings, not the current ones, so an override left over from an
    // earlier Space makes the comparison fail.
    auto expected = own_settings;
    expected.update(overrides);
    return expected;
  }
  std::vector<Json> announced() { return backend.shell->payloads("power-mode-changed"); }

  // Declared before the backend, so it is constructed first and destroyed after it.
  test::ManualClock clock;
  test::Backend backend;
  test::LogCapture logs;
  Json own_settings;
  active_window::ActiveWindowInfo window;
  int queries = 0;
};

TEST_F(Watcher, EachSpaceLiesOnTheUsersOwnSettingsWhichComeBackAtTheEnd) {
  focus("editor");
  EXPECT_EQ(settings(), own_settings_with({{"asr_language", "en"},
                                           {"auto_punctuation", false},
                                           {"preferred_ai_model", "large"}}));
  EXPECT_TRUE(logs.contains(R"(DEBUG Active window changed: bundle_id=Some("editor"), url=None)"));
  EXPECT_TRUE(logs.contains("INFO Applied power mode: Editor (📝)"));

  // Same application, new site: the Space changes, and the three overrides of Editor must be gone.
  focus("editor", "chat.test");
  EXPECT_EQ(settings(), own_settings_with({{"audio_encoding", "pcm"},
                                           {"recording_mode", "hold"},
                                           {"input_device", "headset"},
                                           {"preferred_ai_provider", "p"},
                                           {"preferred_asr_provider", "q"}}));
  // The same Space again, so nothing is announced. "terminal" matches no Space and ends the
  // session, and the empty window after it adds nothing. Five cycles therefore give three events.
  focus("chat");
  focus("terminal");
  focus(std::nullopt);
  EXPECT_EQ(settings(), own_settings);
  EXPECT_THAT(announced(), ElementsAre("editor", "chat", Json()));
  EXPECT_THAT(backend.data_dir.names(), ElementsAre("power_modes.json", "settings.json"));
}

TEST_F(Watcher, ASpaceWithARefusedValueChangesNothingAndIsNotRetried) {
  focus("broken");
  EXPECT_TRUE(logs.contains("WARN Failed to apply power mode settings: 不支持的录音模式: tap"));
  // The refusal names the recording mode, not the language "ja", but that language must not stay
  // behind either.
  EXPECT_EQ(settings(), own_settings);
  const auto lines = logs.lines();
  focus("broken");
  // An unchanged window causes no second attempt, so not even a log line is added.
  EXPECT_EQ(logs.lines(), lines);
  EXPECT_THAT(announced(), ElementsAre());

  focus("editor");
  // Moving to a Space that cannot be applied still ends the previous one, hence the null event.
  focus("broken");
  EXPECT_EQ(settings(), own_settings);
  EXPECT_EQ(backend.call("get_active_power_mode"), "null");
  EXPECT_THAT(announced(), ElementsAre("editor", Json()));
}

TEST_F(Watcher, AnEmptyWindowRecordNeverActivatesEvenTheDefault) {
  backend.value("set_default_power_mode", {{"id", "editor"}});
  focus(std::nullopt);
  // The window was asked for and its record dropped. The matching function alone would have
  // returned the default for it.
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(backend.call("get_active_power_mode"), "null");
}

TEST_F(Watcher, WithoutAnEnabledSpaceTheWindowIsNotAsked) {
  for (const auto* id : {"editor", "chat", "broken"}) {
    // The Spaces in the file are enabled when the key is absent, so one toggle turns each off.
    backend.value("toggle_power_mode_enabled", {{"id", id}});
  }
  focus("editor");
  EXPECT_EQ(queries, 0);
}

TEST_F(Watcher, RunsOncePerProcess) {
  // The fixture has already started one watcher; this call must log that and return.
  spawn();
  EXPECT_THAT(logs.lines(), testing::Contains("INFO Starting power mode watcher").Times(1));
  EXPECT_TRUE(logs.contains("DEBUG Power mode watcher already running"));
}

}  // namespace
}  // namespace talvora::power_mode_watcher
