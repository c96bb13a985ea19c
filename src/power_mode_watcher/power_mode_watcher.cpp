#include "power_mode_watcher/power_mode_watcher.hpp"

#include <algorithm>

#include "power_mode/power_mode.hpp"
#include "power_mode_watcher/overrides.hpp"
#include "runtime/clock.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/emitter.hpp"
#include "util/text.hpp"

namespace talvora::power_mode_watcher {
namespace {

using power_mode::PowerModeConfig;
using power_mode::PowerModeSettings;
using power_mode::PowerModeStorage;
using settings::SettingsStorage;

constexpr auto kCycle = std::chrono::milliseconds(500);

bool restore(SettingsStorage& settings, const PowerModeSettings& snapshot) {
  const auto restored = apply_settings_to_storage(settings, snapshot, true);
  if (!restored) log::warn("Failed to restore original settings: {}", restored.error());
  return restored.has_value();
}

class Watcher {
 public:
  Watcher(App app, Shared<PowerModeStorage> power_modes, Shared<SettingsStorage> settings,
          WindowSource window_source)
      : app_(std::move(app)),
        power_modes_(std::move(power_modes)),
        settings_(std::move(settings)),
        window_source_(std::move(window_source)) {}

  void run_cycle() {
    const auto configs = power_modes_->get_enabled_configs();
    if (configs.empty()) return;
    const auto window = window_source_();
    if (window.bundle_id == last_window_.bundle_id && window.url == last_window_.url) return;
    last_window_ = window;
    log::debug("Active window changed: bundle_id={}, url={}", util::debug_form(window.bundle_id),
               util::debug_form(window.url));

    const auto space = find_matching_config(configs, window.bundle_id, window.url);
    const auto active_id = power_modes_->get_active_config_id();
    if (space && space->id != active_id) {
      log::info("Switching to power mode: {}", space->name);
      apply_power_mode(*space);
    } else if (!space && active_id) {
      log::info("No matching power mode, restoring original settings");
      end_power_mode_session();
    }
  }

 private:
  void apply_power_mode(const PowerModeConfig& space) {
    auto applied = validate_overrides(space.settings);
    if (applied) {
      // What the previous Space changed must not show through where this one changes nothing.
      if (const auto previous = power_modes_->get_active_session()) {
        restore(*settings_, previous->original_settings);
      }
      power_modes_->begin_session(space.id, PowerModeSettings::from_app_settings(settings_->get()));
      applied = apply_settings_to_storage(*settings_, space.settings, false);
    }
    if (!applied) {
      log::warn("Failed to apply power mode settings: {}", applied.error());
      return end_power_mode_session();
    }
    emitter::emit_power_mode_changed(app_, space.id);
    log::info("Applied power mode: {} ({})", space.name, space.emoji);
  }

  void end_power_mode_session() {
    const auto snapshot = power_modes_->end_session();
    if (!snapshot || !restore(*settings_, *snapshot)) return;
    emitter::emit_power_mode_changed(app_, std::nullopt);
    log::info("Restored original settings after power mode session");
  }

  App app_;
  Shared<PowerModeStorage> power_modes_;
  Shared<SettingsStorage> settings_;
  WindowSource window_source_;
  active_window::ActiveWindowInfo last_window_;
};

class RunningGuard {
 public:
  explicit RunningGuard(SharedFlag running) : running_(std::move(running)) {}
  RunningGuard(const RunningGuard&) = delete;
  ~RunningGuard() {
    running_->store(false);
    log::info("Power mode watcher stopped");
  }

 private:
  SharedFlag running_;
};

Task<> watch(Watcher watcher, SharedFlag running) {
  const RunningGuard guard(std::move(running));
  while (true) {
    co_await runtime::sleep(kCycle);
    watcher.run_cycle();
  }
}

}  // namespace

void spawn_power_mode_watcher(App app, Shared<PowerModeStorage> power_modes,
                              Shared<SettingsStorage> settings, SharedFlag running,
                              WindowSource window_source) {
  if (running->exchange(true)) return log::debug("Power mode watcher already running");
  log::info("Starting power mode watcher");
  Watcher watcher(std::move(app), std::move(power_modes), std::move(settings),
                  std::move(window_source));
  runtime::spawn(watch(std::move(watcher), std::move(running)));
}

std::optional<PowerModeConfig> find_matching_config(std::span<const PowerModeConfig> configs,
                                                    const std::optional<std::string>& bundle_id,
                                                    const std::optional<std::string>& url) {
  const auto first = [&](std::string_view found, auto fits) -> std::optional<PowerModeConfig> {
    const auto space = std::ranges::find_if(
        configs, [&](const PowerModeConfig& config) { return config.is_enabled && fits(config); });
    if (space == configs.end()) return std::nullopt;
    log::debug("{}: {}", found, space->name);
    return *space;
  };
  const auto by_site = [&](const auto& config) { return url && config.matches_url(*url); };
  const auto by_app = [&](const auto& config) {
    return bundle_id && config.matches_app(*bundle_id);
  };
  if (auto space = first("URL match found for config", by_site)) return space;
  if (auto space = first("App match found for config", by_app)) return space;
  return first("Using default config", std::mem_fn(&PowerModeConfig::is_default));
}

void recover_abandoned_session(PowerModeStorage& power_modes, SettingsStorage& settings) {
  power_modes.clear_abandoned_session(
      [&](const PowerModeSettings& snapshot) { restore(settings, snapshot); });
}

}  // namespace talvora::power_mode_watcher
