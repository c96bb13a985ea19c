/*
 * Drives the power mode commands through a test backend and checks their replies, the stored list
 * and the session file against each other. A command goes in by name with JSON arguments, and its
 * effect is read back through another command, through a fresh storage on the same directory, or
 * after a restart that makes the backend load its files anew. The session tests first put the
 * settings into an overridden state, then check what ending the session or restarting brings back.
 * Their order matters: the snapshot has to be taken before the overrides are written.
 */
#include "power_mode/power_mode.hpp"

#include <gmock/gmock.h>

#include "bootstrap/app_state.hpp"
#include "settings/settings.hpp"
#include "support/backend.hpp"
#include "support/log_capture.hpp"

namespace talvora::power_mode {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

constexpr auto kSessionFile = "power_mode_session.json";

class PowerModes : public testing::Test {
 protected:
  // Returns the whole new config, whose generated id the tests need for later calls.
  Json create(std::string name) {
    return backend.value("create_power_mode", {{"name", name}, {"emoji", ""}});
  }
  // For commands whose one argument is an id. The reply stays raw text, so a refusal can be
  // compared as "error: ..." and an empty answer as "null".
  std::string call(std::string command, const Json& id) {
    return backend.call(command, {{"id", id}});
  }

  /// The names in the file, the default's with a star.
  std::vector<std::string> stored() {
    // Reads through a storage of its own rather than the backend's, so the list shows what reached
    // the disk.
    std::vector<std::string> names;
    for (const auto& config : PowerModeStorage(backend.data_dir.path()).get_all()) {
      names.push_back(config.name + (config.is_default ? "*" : ""));
    }
    return names;
  }

  /// Leaves the settings and the session as a Space with three overrides would.
  void apply_space(const std::string& id) {
    auto& settings = *backend.state.settings;
    // The snapshot must come before the setters. Taken after them, it would record the overrides
    // as the user's own values and ending the session would restore nothing.
    backend.state.power_modes->begin_session(id,
                                             PowerModeSettings::from_app_settings(settings.get()));
    // This setter can refuse its value. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    ASSERT_TRUE(settings.set_asr_language("en"));
    settings.set_input_device("headset");
    settings.set_ai_model("large");
  }

  bool has_session_file() { return exists(backend.data_dir / kSessionFile); }

  test::Backend backend;
};

TEST_F(PowerModes, NamesAreUniqueByteForByte) {
  auto work = create("Work");
  create("work");
  create("Work ");
  EXPECT_EQ(backend.call("create_power_mode", {{"name", "Work"}, {"emoji", ""}}),
            "error: 配置名称已存在: Work");
  // Sends just the id, name and emoji, which is enough for a config to be read.
  const auto update = [&](const Json& id, const char* name) {
    return backend.call("update_power_mode",
                        {{"config", {{"id", id}, {"name", name}, {"emoji", ""}}}});
  };
  EXPECT_EQ(update(work["id"], "work"), "error: 配置名称已存在: work");
  // The name is checked before the id is looked up: an unknown id with a taken name reports the
  // name, and with a free name reports the id.
  EXPECT_EQ(update("unknown", "work"), "error: 配置名称已存在: work");
  EXPECT_EQ(update("unknown", "new"), "error: 未找到配置: unknown");
  EXPECT_THAT(stored(), ElementsAre("Work", "work", "Work "));
}

TEST_F(PowerModes, AnUpdateTakesEverythingButTheDefaultFlagAndTheTimeOfChange) {
  auto config = create("a");
  const auto other = create("b");
  // A copy, taken before the update below overwrites the field in config with 1.
  const auto created_at = config["created_at"];
  config.update({{"icon", "pen"},
                 {"is_enabled", false},
                 {"is_default", true},
                 {"created_at", 1},
                 {"updated_at", 1}});
  // An update stores settings without validating them, so a bad language passes here.
  config["settings"]["asr_language"] = "not checked here";
  const auto updated = backend.value("update_power_mode", {{"config", config}});
  EXPECT_GE(updated["updated_at"], created_at);
  // Only these two fields are corrected in the expectation. Equality then shows that everything
  // else was taken as sent, including the created_at of 1.
  config.update({{"is_default", false}, {"updated_at", updated["updated_at"]}});
  EXPECT_EQ(updated, config);

  backend.restart();
  EXPECT_THAT(backend.value("get_power_modes"), ElementsAre(config, other));
  // The toggle replies with the new state. The comparison after the restart changes is_enabled
  // alone, so updated_at must not move.
  EXPECT_EQ(call("toggle_power_mode_enabled", config["id"]), "true");
  backend.restart();
  config["is_enabled"] = true;
  EXPECT_EQ(backend.value("get_power_mode", {{"id", config["id"]}}), config);
}

TEST_F(PowerModes, OneSpaceIsTheDefaultAndCannotBeDeletedWhenItIsTheLast) {
  // Configs may be stored as arrays in field order, with trailing fields left out. The last two
  // values are the enabled and the default flag: C has false and true, so it is disabled but still
  // listed with a star. The file also holds two defaults and the id b twice.
  backend.data_dir.write("power_modes.json", R"([["a","A","",null,[],[],{},true,true],
      ["b","B",""],["b","twin",""],["c","C","",null,[],[],{},false,true]])");
  backend.restart();
  for (const auto* command :
       {"set_default_power_mode", "delete_power_mode", "toggle_power_mode_enabled"}) {
    EXPECT_EQ(call(command, "x"), "error: 未找到配置: x");
  }
  // Looking up an unknown id gives null, where the three commands above give an error.
  EXPECT_EQ(call("get_power_mode", "x"), "null");
  EXPECT_THAT(stored(), ElementsAre("A*", "B", "twin", "C*"));

  // Setting a default clears the flag on both A and C, and of the two entries with id b only the
  // first receives it.
  EXPECT_EQ(call("set_default_power_mode", "b"), "null");
  EXPECT_THAT(stored(), ElementsAre("A", "B*", "twin", "C"));
  // Deleting goes by id and takes both entries called b. B was the default, but others remain, so
  // it is allowed, and no new default is chosen.
  EXPECT_EQ(call("delete_power_mode", "b"), "null");
  EXPECT_THAT(stored(), ElementsAre("A", "C"));
  call("set_default_power_mode", "c");
  call("delete_power_mode", "a");
  EXPECT_EQ(call("delete_power_mode", "c"), "error: 无法删除唯一的默认配置");
  // The refusal needs both conditions, last and default. With the flag cleared, the same delete
  // goes through.
  EXPECT_EQ(backend.call("clear_default_power_mode"), "null");
  EXPECT_THAT(stored(), ElementsAre("C"));
  EXPECT_EQ(call("delete_power_mode", "c"), "null");
  EXPECT_EQ(backend.data_dir.read("power_modes.json"), "[]");
}

TEST_F(PowerModes, AnUnreadableListIsKept) {
  // Has to exist before the restart, which is when the parse error is logged.
  const test::LogCapture logs;
  backend.data_dir.write("power_modes.json", R"([["a","A",""],)");
  backend.restart();
  EXPECT_TRUE(logs.contains("ERROR Failed to parse power modes file: EOF while parsing a list"));
  // Creating a config writes the list again. The broken text must survive that under its own name
  // instead of being overwritten.
  create("new");
  EXPECT_THAT(backend.data_dir.names(),
              ElementsAre("power_modes.json", StartsWith("power_modes.json.corrupt-")));
}

TEST_F(PowerModes, EndingASessionRestoresTheSnapshotButKeepsAModelItDoesNotName) {
  EXPECT_EQ(backend.call("end_power_mode_session"), "error: No active power mode session");
  const auto space = create("a");
  apply_space(space["id"]);
  EXPECT_EQ(backend.value("get_active_power_mode"), space);
  // The session outlives its Space: the active lookup finds no config any more, yet the snapshot
  // can still be restored.
  call("delete_power_mode", space["id"]);
  EXPECT_EQ(backend.call("get_active_power_mode"), "null");

  EXPECT_EQ(backend.call("end_power_mode_session"), "null");
  const auto settings = backend.state.settings->get();
  EXPECT_EQ(settings.asr_language, "zh");
  EXPECT_EQ(settings.input_device, std::nullopt);
  // The snapshot held no model, so "large" stays, whereas the input device goes back to empty.
  EXPECT_EQ(settings.preferred_ai_model, "large");
  EXPECT_FALSE(has_session_file());
  EXPECT_THAT(backend.shell->events(), ElementsAre("power-mode-changed null"));
}

TEST_F(PowerModes, ARefusedValueInTheSnapshotDoesNotCostTheOthers) {
  // Built by hand because the language setter would refuse "fr". The error is reported, but the
  // recording mode is still restored and the session is closed; only the event is left out.
  PowerModeSettings snapshot;
  snapshot.asr_language = "fr";
  snapshot.recording_mode = "hold";
  backend.state.power_modes->begin_session("a", snapshot);
  EXPECT_EQ(backend.call("end_power_mode_session"), "error: 不支持的语言: fr");
  EXPECT_EQ(backend.state.settings->get().recording_mode, "hold");
  EXPECT_FALSE(backend.state.power_modes->get_active_session());
  EXPECT_THAT(backend.shell->events(), ElementsAre());
}

TEST_F(PowerModes, TheStartAfterACrashRestoresTheUsersSettingsAndASecondInstanceDoesNot) {
  const auto own = backend.call("get_settings");
  apply_space("first");
  apply_space("second");
  // The settings already said "en" when the second session began. The file still says "zh", so a
  // change of Space keeps the first snapshot.
  EXPECT_THAT(backend.data_dir.read(kSessionFile),
              StartsWith(R"({"config_id":"second","original_settings":{"asr_language":"zh",)"));

  const auto overridden = backend.data_dir.read("settings.json");
  // Plays the second instance on the same directory. It must leave the session file and the
  // settings alone, because the first may still be using them.
  app::init_bootstrap_deps(backend.data_dir.path());
  EXPECT_TRUE(has_session_file());
  EXPECT_EQ(backend.data_dir.read("settings.json"), overridden);

  backend.restart();
  EXPECT_EQ(backend.call("get_settings"), own);
  EXPECT_FALSE(has_session_file());
  EXPECT_FALSE(backend.state.power_modes->get_active_session());
}

TEST_F(PowerModes, AnUnreadableSessionFileIsKeptAsideWithoutTouchingTheSettings) {
  const test::LogCapture logs;
  const std::string snapshot = R"({"config_id":"a","original_settings":{"asr_language":"zh"})";
  backend.data_dir.write(kSessionFile, snapshot);
  backend.restart();
  const auto names = backend.data_dir.names();
  // Must hold before names[0] is read. It also shows that no settings file was written.
  ASSERT_THAT(names, ElementsAre(StartsWith("power_mode_session.json.corrupt-")));
  EXPECT_EQ(backend.data_dir.read(names[0]), snapshot);
  EXPECT_TRUE(logs.contains("ERROR Failed to parse session file: "));

  // The damaged file no longer has the session's name, so another start finds nothing to set aside
  // again.
  backend.restart();
  EXPECT_THAT(backend.data_dir.names(), ElementsAre(names[0]));
}

}  // namespace
}  // namespace talvora::power_mode
