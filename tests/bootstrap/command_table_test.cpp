#include <gmock/gmock.h>

#include "bootstrap/invoke.hpp"
#include "support/backend.hpp"
#include "util/text.hpp"

namespace talvora::invoke {
namespace {

constexpr bool kSync = false;
constexpr bool kAsync = true;

struct Row {
  std::string_view name;
  bool async;
  /// Each as its key, "?" when it is optional, and ":" with a good value unless that is a string.
  std::string_view arguments = "";
};

// The contract with the page.
constexpr Row kRows[] = {
    {"login", kAsync, "email password"},
    {"register", kAsync, "email password"},
    {"logout", kAsync},
    {"get_auth_state", kAsync},
    {"get_user_profile", kAsync},
    {"get_user_quota", kAsync},
    {"get_available_models", kAsync},
    {"get_user_preferences", kAsync},
    {"update_user_preferences", kAsync,
     "preferredAiProvider? preferredAiModel? preferredAsrProvider?"},
    {"set_provider_preferences", kSync, "aiProvider? aiModel? asrProvider?"},
    {"health_check", kAsync},
    {"connect_to_server", kAsync},
    {"disconnect_from_server", kAsync},
    {"check_connection", kAsync},
    {"get_connection_state", kAsync},
    {"start_recording", kAsync},
    {"stop_recording", kAsync},
    {"get_recording_state", kAsync},
    {"insert_text", kAsync, "text"},
    {"show_recorder_panel", kSync},
    {"hide_recorder_panel", kSync},
    {"set_recorder_panel_top_left", kSync, "x:1.5 y:1.5"},
    {"get_settings", kSync},
    {"set_server_url", kAsync, "url"},
    {"set_ui_language", kSync, "language"},
    {"set_asr_language", kSync, "language"},
    {"set_audio_encoding", kSync, "encoding"},
    {"set_auto_punctuation", kSync, "enabled:true"},
    {"set_recording_mode", kSync, "mode"},
    {"set_shortcut", kAsync, "shortcut"},
    {"set_shortcut_capture_enabled", kSync, "enabled:true"},
    {"set_show_in_dock", kSync, "enabled:true"},
    {"set_show_text_in_floating_window", kSync, "enabled:true"},
    {"set_input_device", kSync, "deviceName?"},
    {"get_input_devices", kSync},
    {"get_history", kSync, "limit?:1"},
    {"get_history_metrics", kSync},
    {"add_history_entry", kSync, "transcript responseText appName durationSeconds?:1"},
    {"delete_history_entry", kSync, "id"},
    {"clear_history", kSync},
    {"get_vocabulary", kSync},
    {"get_vocabulary_by_category", kSync, "category"},
    {"search_vocabulary", kSync, "query"},
    {"add_vocabulary", kSync, "term category displayAs? note?"},
    {"update_vocabulary", kSync, "id term category displayAs? note? enabled:true"},
    {"delete_vocabulary", kSync, "id"},
    {"batch_add_vocabulary", kSync, "entries:[]"},
    {"get_vocabulary_count", kSync},
    {"clear_vocabulary", kSync},
    {"sync_vocabulary", kAsync},
    {"get_power_modes", kSync},
    {"get_power_mode", kSync, "id"},
    {"create_power_mode", kSync, "name emoji icon?"},
    {"update_power_mode", kSync, "config:{}"},
    {"delete_power_mode", kSync, "id"},
    {"set_default_power_mode", kSync, "id"},
    {"clear_default_power_mode", kSync},
    {"toggle_power_mode_enabled", kSync, "id"},
    {"get_active_power_mode", kSync},
    {"end_power_mode_session", kAsync},
    {"get_apps", kSync},
    {"get_active_window", kSync},
    {"check_permissions", kAsync},
    {"open_accessibility_settings", kAsync},
    {"open_microphone_settings", kAsync},
    {"open_input_monitoring_settings", kAsync},
    {"restart_app", kSync},
    {"start_fn_key_monitor", kAsync},
    {"stop_fn_key_monitor", kAsync},
    {"get_fn_key_state", kAsync},
    {"is_fn_key_available", kAsync},
};

struct Argument {
  std::string key;
  bool optional;
  Json good_value;
};

std::vector<Argument> arguments_of(const Row& row) {
  std::vector<Argument> arguments;
  for (const auto word : util::split(row.arguments, ' ')) {
    if (word.empty()) continue;
    arguments.push_back({std::string(word.substr(0, word.find_first_of("?:"))), word.contains('?'),
                         word.contains(':') ? Json::parse(word.substr(word.find(':') + 1)) : "a"});
  }
  return arguments;
}

TEST(CommandTable, HoldsEveryCommandOnceAndRunsItWhereItBelongs) {
  std::multimap<std::string_view, bool> actual;
  for (const auto& command : command_table()) {
    actual.emplace(command.name, std::holds_alternative<commands::Command::Async>(command.run));
  }
  std::multimap<std::string_view, bool> expected;
  for (const Row& row : kRows) expected.emplace(row.name, row.async);
  EXPECT_THAT(actual, testing::ContainerEq(expected));
}

TEST(CommandTable, EveryArgumentIsReadUnderItsKeyAndNamedWhenItIsBadOrMissing) {
  const test::Backend backend;
  for (const Row& row : kRows) {
    const std::string name(row.name);
    const auto arguments = arguments_of(row);
    for (const Argument& bad : arguments) {
      // The optional ones are left out, so no complaint about them may come first.
      Json args = Json::object();
      for (const Argument& each : arguments) {
        if (!each.optional) args[each.key] = each.good_value;
      }

      args[bad.key] = {{"not", "what any command takes"}};
      EXPECT_THAT(backend.call(name, args),
                  testing::StartsWith(
                      fmt::format("error: invalid args `{}` for command `{}`: ", bad.key, name)));
      if (bad.optional) continue;
      args.erase(bad.key);
      EXPECT_EQ(backend.call(name, args),
                fmt::format("error: command {} missing required key {}", name, bad.key));
    }
  }
}

}  // namespace
}  // namespace talvora::invoke
