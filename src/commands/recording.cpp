#include "commands/recording.hpp"

#include <cmath>

#include "application/ports/text_input_port.hpp"
#include "application/services/recording_service.hpp"
#include "windows/windows.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/state.hpp"

namespace talvora::commands::recording {
namespace {

constexpr int kMaxCoordinate = 7680;

Task<Result<>> start_recording(const AppState& state, const App& app) {
  auto session = co_await state.recording_session->lock();
  const auto dictation = session->begin();
  session.unlock();
  if (!dictation) co_return fail("录音状态切换中，请稍候");

  const auto outcome = co_await recording_service::start_recording_internal(state, app, *dictation);
  if (!outcome.started) co_return fail("启动录音失败");
  if (outcome.used_fallback_device) {
    windows::notify_device_fallback(app, outcome.actual_device_name);
  }
  if (outcome.stop_requested) co_await recording_service::stop_recording_internal(state, app);
  co_return Result<>();
}

Task<ui_events::RecordingStatePayload> get_recording_state(const AppState& state) {
  const auto session = co_await state.recording_session->lock();
  co_return ui_events::RecordingStatePayload::from(session->state);
}

Task<Result<>> insert_text(const AppState& state, std::string text) {
  const bool inserted =
      co_await runtime::blocking([&] { return (*state.text_input->lock())->insert_text(text); });
  if (!inserted) co_return fail("Failed to insert text");
  co_return Result<>();
}

Result<> set_recorder_panel_top_left(const App& app, double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return fail("坐标不能为 NaN");
  if (std::isinf(x) || std::isinf(y)) return fail("坐标不能为无限大");
  if (std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate) {
    return fail("坐标超出有效范围 ({}, {})", -kMaxCoordinate, kMaxCoordinate);
  }
  if (const auto panel = app->window(windows::kRecorderLabel)) {
    panel->set_position(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  }
  return {};
}

}  // namespace

CommandTable table() {
  return {
      command("start_recording", start_recording),
      command("stop_recording", recording_service::stop_recording_internal),
      command("get_recording_state", get_recording_state),
      command("insert_text", insert_text, "text"),
      command("show_recorder_panel", windows::show_recorder_window),
      command("hide_recorder_panel", windows::hide_recorder_window),
      command("set_recorder_panel_top_left", set_recorder_panel_top_left, "x", "y"),
  };
}

}  // namespace talvora::commands::recording
