#include "application/services/settings_service.hpp"

#include "application/ports/shortcut_binder_port.hpp"
#include "audio/recorder.hpp"
#include "audio/recorder_config.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "settings/settings.hpp"
#include "shortcut_binding/shortcut_binding.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::settings_service {
namespace {

bool is_recording(const AppState& state) { return state.audio_recorder->lock()->is_recording(); }

/// A recording that began since the caller looked ends with the old recorder.
void recreate_audio_recorder(const AppState& state) {
  audio::AudioRecorder recorder(audio::recorder_config(state.settings->get()));
  *state.audio_recorder->lock() = std::move(recorder);
}

Result<> validate_shortcut(std::string_view shortcut) {
  if (!shortcut_binding::combines_fn(shortcut)) return {};
  return fail("暂不支持 Fn 与其他键组合，请使用纯 Fn 或不含 Fn 的快捷键");
}

}  // namespace

Result<> set_input_device(const AppState& state, std::optional<std::string> device_name) {
  if (is_recording(state)) return fail("录音中无法切换麦克风");
  state.settings->set_input_device(std::move(device_name));
  recreate_audio_recorder(state);
  log::info("AudioRecorder recreated with new input device setting");
  return {};
}

Result<> set_audio_encoding(const AppState& state, std::string encoding) {
  if (is_recording(state)) return fail("录音中无法切换音频编码");
  if (auto stored = state.settings->set_audio_encoding(encoding); !stored) return stored;
  recreate_audio_recorder(state);
  log::info("[AudioEncoding] AudioRecorder recreated with new encoding: {}", encoding);
  return {};
}

Task<Result<>> set_shortcut(const App& app, const AppState& state, std::string shortcut) {
  log::info("[Shortcut] set_shortcut called with: '{}'", shortcut);
  if (auto valid = validate_shortcut(shortcut); !valid) co_return valid;

  const auto bound = co_await state.bound_shortcut->lock();
  const auto applied = co_await state.shortcut_binder->apply(app, state, *bound, shortcut);
  if (!applied) {
    co_await state.shortcut_binder->apply(app, state, "", *bound);
    co_return applied;
  }
  *bound = shortcut;

  log::info("[Shortcut] Saving shortcut to settings");
  co_await runtime::blocking([&] { state.settings->set_shortcut(shortcut); });
  log::info("[Shortcut] Shortcut saved successfully: '{}'", shortcut);
  emitter::emit_shortcut_changed(app, shortcut);
  log::info("[Shortcut] Event 'shortcut-changed' emitted with: '{}'", shortcut);
  co_return Result<>();
}

}  // namespace talvora::settings_service
