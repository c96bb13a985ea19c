#pragma once

#include <filesystem>
#include <functional>

#include "power_mode/power_mode_config.hpp"
#include "runtime/mutex.hpp"
#include "util/store_file.hpp"

namespace talvora::power_mode {

/// The Space that is applied now.
struct PowerModeSession {
  std::string config_id;
  /// The user's own settings, to be restored when the session ends.
  PowerModeSettings original_settings;
  std::uint64_t started_at = 0;

  static constexpr auto json_record() {
    using S = PowerModeSession;
    return json::record("PowerModeSession", json::field("config_id", &S::config_id),
                        json::field("original_settings", &S::original_settings),
                        json::field("started_at", &S::started_at));
  }
};

/// The Spaces, the active session and their two files. A failure to write is only logged.
///
/// Lock order: `active_session_`, then `configs_`.
class PowerModeStorage {
 public:
  using Configs = std::vector<PowerModeConfig>;

  /// Leaves a session file alone: it may belong to an instance that is still running.
  explicit PowerModeStorage(const std::filesystem::path& data_dir);

  Configs get_all() const;
  Configs get_enabled_configs() const;
  std::optional<PowerModeConfig> get_by_id(std::string_view id) const;

  Result<PowerModeConfig> create(std::string name, std::string emoji,
                                 std::optional<std::string> icon);
  /// Replaces the Space with that id, except for its default flag.
  Result<PowerModeConfig> update(PowerModeConfig config);
  Result<> delete_config(std::string_view id);
  Result<> set_default(std::string_view id);
  void clear_default();
  /// Answers the new state.
  Result<bool> toggle_enabled(std::string_view id);

  std::optional<PowerModeSession> get_active_session() const;
  std::optional<std::string> get_active_config_id() const;
  /// None also when the active Space has been deleted.
  std::optional<PowerModeConfig> get_active_config() const;

  /// A session that replaces another keeps that one's snapshot, since only the first is the user's.
  void begin_session(std::string config_id, PowerModeSettings original_settings);
  /// Answers the snapshot, which the caller restores.
  std::optional<PowerModeSettings> end_session();
  /// Hands the snapshot of a session that an earlier run never ended to `restore`, and only then
  /// deletes its file. An unreadable file is moved aside.
  void clear_abandoned_session(const std::function<void(const PowerModeSettings&)>& restore);

 private:
  void remove_session_file();

  util::StoreFile config_file_;
  std::filesystem::path session_path_;
  runtime::RwLock<Configs> configs_;
  runtime::RwLock<std::optional<PowerModeSession>> active_session_;
};

}  // namespace talvora::power_mode
