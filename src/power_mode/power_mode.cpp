#include "power_mode/power_mode.hpp"

#include <algorithm>

#include "util/files.hpp"
#include "util/uuid.hpp"

namespace talvora::power_mode {
namespace {

using Configs = PowerModeStorage::Configs;

/// Room for thousands of Spaces with their vocabularies.
constexpr std::size_t kMaxConfigsBytes = 16 << 20;
/// One Space's id and a copy of the settings.
constexpr std::size_t kMaxSessionBytes = 1 << 20;

/// The first Space with that id, or null.
auto* find(auto& configs, std::string_view id) {
  const auto found = std::ranges::find(configs, id, &PowerModeConfig::id);
  return found == configs.end() ? nullptr : &*found;
}

auto not_found(std::string_view id) { return fail("未找到配置: {}", id); }

Result<> require_unique_name(const Configs& configs, const PowerModeConfig& config) {
  const bool taken = std::ranges::any_of(configs, [&](const PowerModeConfig& other) {
    return other.name == config.name && other.id != config.id;
  });
  if (taken) return fail("配置名称已存在: {}", config.name);
  return {};
}

}  // namespace

PowerModeStorage::PowerModeStorage(const std::filesystem::path& data_dir)
    : config_file_(data_dir / "power_modes.json", "power modes", kMaxConfigsBytes),
      session_path_(data_dir / "power_mode_session.json") {
  util::remove_stale_temporaries(session_path_);
  if (auto loaded = config_file_.load<Configs>()) {
    log::info("Loaded {} power mode configurations", loaded->size());
    *configs_.write() = std::move(*loaded);
  }
}

Configs PowerModeStorage::get_all() const { return *configs_.read(); }

Configs PowerModeStorage::get_enabled_configs() const {
  Configs enabled;
  std::ranges::copy_if(*configs_.read(), std::back_inserter(enabled), &PowerModeConfig::is_enabled);
  return enabled;
}

std::optional<PowerModeConfig> PowerModeStorage::get_by_id(std::string_view id) const {
  const auto configs = configs_.read();
  if (const auto* config = find(*configs, id)) return *config;
  return std::nullopt;
}

Result<PowerModeConfig> PowerModeStorage::create(std::string name, std::string emoji,
                                                 std::optional<std::string> icon) {
  PowerModeConfig config;
  config.id = util::new_uuid();
  config.name = std::move(name);
  config.emoji = std::move(emoji);
  config.icon = std::move(icon);

  const auto configs = configs_.write();
  if (const auto unique = require_unique_name(*configs, config); !unique) {
    return fail(unique.error());
  }
  configs->push_back(config);
  config_file_.save(*configs);
  log::info("Created power mode: {}", config.name);
  return config;
}

Result<PowerModeConfig> PowerModeStorage::update(PowerModeConfig config) {
  const auto configs = configs_.write();
  if (const auto unique = require_unique_name(*configs, config); !unique) {
    return fail(unique.error());
  }
  auto* stored = find(*configs, config.id);
  if (!stored) return not_found(config.id);
  config.is_default = stored->is_default;
  config.updated_at = util::current_time();
  *stored = config;
  config_file_.save(*configs);
  log::info("Updated power mode: {}", config.name);
  return config;
}

Result<> PowerModeStorage::delete_config(std::string_view id) {
  const auto configs = configs_.write();
  const auto* config = find(*configs, id);
  if (!config) return not_found(id);
  if (configs->size() == 1 && config->is_default) return fail("无法删除唯一的默认配置");
  std::erase_if(*configs, [&](const PowerModeConfig& each) { return each.id == id; });
  config_file_.save(*configs);
  log::info("Deleted power mode: {}", id);
  return {};
}

Result<> PowerModeStorage::set_default(std::string_view id) {
  const auto configs = configs_.write();
  const auto* chosen = find(*configs, id);
  if (!chosen) return not_found(id);
  for (PowerModeConfig& config : *configs) config.is_default = &config == chosen;
  config_file_.save(*configs);
  log::info("Set default power mode: {}", chosen->name);
  return {};
}

void PowerModeStorage::clear_default() {
  const auto configs = configs_.write();
  for (PowerModeConfig& config : *configs) config.is_default = false;
  config_file_.save(*configs);
  log::info("Cleared default power mode");
}

Result<bool> PowerModeStorage::toggle_enabled(std::string_view id) {
  const auto configs = configs_.write();
  auto* config = find(*configs, id);
  if (!config) return not_found(id);
  config->is_enabled = !config->is_enabled;
  config_file_.save(*configs);
  log::info("Power mode {} {}", config->name, config->is_enabled ? "enabled" : "disabled");
  return config->is_enabled;
}

std::optional<PowerModeSession> PowerModeStorage::get_active_session() const {
  return *active_session_.read();
}

std::optional<std::string> PowerModeStorage::get_active_config_id() const {
  return active_session_.read()->transform([](const auto& session) { return session.config_id; });
}

std::optional<PowerModeConfig> PowerModeStorage::get_active_config() const {
  return active_session_.read()->and_then(
      [&](const auto& session) { return get_by_id(session.config_id); });
}

void PowerModeStorage::begin_session(std::string config_id, PowerModeSettings original_settings) {
  const auto active = active_session_.write();
  if (*active) original_settings = std::move((*active)->original_settings);
  const auto& session = active->emplace(
      PowerModeSession{std::move(config_id), std::move(original_settings), util::current_time()});
  const auto written =
      util::write_file_atomically(session_path_, json::compact(json::encode(session)));
  if (!written) log::error("Failed to write session file: {}", written.error());
  log::info("Began power mode session for config: {}", session.config_id);
}

std::optional<PowerModeSettings> PowerModeStorage::end_session() {
  const auto active = active_session_.write();
  auto session = std::exchange(*active, std::nullopt);
  if (!session) return std::nullopt;
  remove_session_file();
  log::info("Ended power mode session for config: {}", session->config_id);
  return std::move(session->original_settings);
}

void PowerModeStorage::clear_abandoned_session(
    const std::function<void(const PowerModeSettings&)>& restore) {
  std::error_code ignored;
  if (!std::filesystem::exists(session_path_, ignored)) return;
  log::info("Found abandoned power mode session, clearing...");
  util::StoreFile file(session_path_, "session", kMaxSessionBytes);
  const auto session = file.load<PowerModeSession>();
  if (!session) {
    // It holds the user's own settings, which someone may still want to restore by hand.
    file.set_refused_file_aside();
    return;
  }
  restore(session->original_settings);
  remove_session_file();
}

void PowerModeStorage::remove_session_file() {
  std::error_code ignored;
  std::filesystem::remove(session_path_, ignored);
}

}  // namespace talvora::power_mode
