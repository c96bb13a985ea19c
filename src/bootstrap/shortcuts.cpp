#include "bootstrap/shortcuts.hpp"

#include "application/services/shortcut_service.hpp"
#include "bootstrap/weak_app.hpp"
#include "platform/global_shortcut/global_shortcut.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "settings/settings.hpp"
#include "shortcut_binding/shortcut_binding.hpp"

namespace talvora::shortcuts {
namespace {

using global_shortcut::Accelerator;
using global_shortcut::KeyState;
using shortcut_binding::ShortcutBinding;

std::string resolve_shortcut(const settings::AppSettings& settings) {
  const std::string& stored = settings.shortcut;
  log::info("[Shortcut] Loading settings - shortcut='{}', is_empty={}", stored, stored.empty());
  if (!stored.empty()) {
    log::info("[Shortcut] Using configured shortcut: {}", stored);
    return stored;
  }
  const std::string fallback = settings::AppSettings().shortcut;
  log::info("[Shortcut] No shortcut configured, using default: {}", fallback);
  return fallback;
}

void on_global_shortcut_event(const App& app, const AppState& state, KeyState key) {
  const bool pressed = key == KeyState::Pressed;
  log::debug("[Shortcut] Global shortcut triggered: state={}", pressed ? "Pressed" : "Released");
  if (state.shortcut_pressed->exchange(pressed) != pressed) {
    runtime::spawn_here(shortcut_service::handle_shortcut_event(app, state, pressed));
  } else if (pressed) {
    log::debug("[Shortcut] Ignored repeated Pressed event before release");
  } else {
    log::debug("[Shortcut] Ignored repeated Released event without matching press");
  }
}

Result<> register_global_shortcut(const App& app, const AppState& state, const std::string& text) {
  log::info("[Shortcut] Attempting to parse shortcut string: '{}'", text);
  const auto accelerator = Accelerator::parse(text);
  if (!accelerator) {
    log::error("[Shortcut] Failed to parse shortcut '{}': {}", text, accelerator.error());
    return fail("无效的快捷键: {}", accelerator.error());
  }
  log::info("[Shortcut] Parsed shortcut successfully: {}", accelerator->describe());

  const auto registered = app->global_shortcuts().register_shortcut(
      *accelerator, bind_front_weakly(app, on_global_shortcut_event, state));
  if (!registered) {
    log::error("[Shortcut] Failed to register global shortcut: {}", registered.error());
    return fail("注册快捷键失败: {}", registered.error());
  }
  log::info("[Shortcut] Successfully registered global shortcut: {}", text);
  return {};
}

void unregister_standard_shortcut(const App& app, const std::string& text) {
  const auto accelerator = Accelerator::parse(text);
  if (!accelerator) return;
  if (const auto done = app->global_shortcuts().unregister_shortcut(*accelerator); !done) {
    log::debug("[Shortcut] Failed to unregister standard shortcut '{}': {}", text, done.error());
  }
}

void release_binding(const App& app, std::string_view text) {
  const auto binding = ShortcutBinding::parse(text);
  if (!binding) return;
  if (const auto* combination = std::get_if<ShortcutBinding::Combination>(&binding->keys)) {
    unregister_standard_shortcut(app, combination->accelerator);
  }
}

Result<> register_binding(const App& app, const AppState& state, std::string_view text) {
  const auto binding = ShortcutBinding::parse(text);
  if (!binding) return {};
  const auto* combination = std::get_if<ShortcutBinding::Combination>(&binding->keys);
  if (!combination) return fail("Fn 单键快捷键仅在 macOS 上可用");
  return register_global_shortcut(app, state, combination->accelerator);
}

}  // namespace

Task<Result<>> apply_shortcut_binding(const App& app, const AppState& state,
                                      std::string_view previous, std::string_view next) {
  co_return co_await runtime::blocking([&] {
    release_binding(app, previous);
    return register_binding(app, state, next);
  });
}

Task<Result<>> apply_shortcut_binding_on_startup(const App& app, const AppState& state) {
  const auto bound = co_await state.bound_shortcut->lock();
  *bound = resolve_shortcut(state.settings->get());
  co_return co_await apply_shortcut_binding(app, state, "", *bound);
}

}  // namespace talvora::shortcuts
