#include "commands/history.hpp"

#include "history/history.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::commands::history {
namespace {

using talvora::history::HistoryEntry;
using talvora::history::UsageMetrics;

std::vector<HistoryEntry> get_history(const AppState& state, std::optional<std::size_t> limit) {
  return limit ? state.history->get_recent(*limit) : state.history->get_all();
}

UsageMetrics get_history_metrics(const AppState& state) {
  return state.history->get_usage_metrics();
}

Result<HistoryEntry> add_history_entry(const AppState& state, const App& app,
                                       std::string transcript, std::string response_text,
                                       std::string app_name,
                                       std::optional<std::uint64_t> duration_seconds) {
  auto entry = state.history->add_entry(std::move(transcript), std::move(response_text),
                                        std::move(app_name), duration_seconds);
  if (!entry) return fail("保存历史记录失败");
  emitter::emit_history_updated(app);
  return entry;
}

bool delete_history_entry(const AppState& state, const App& app, const std::string& id) {
  const bool removed = state.history->delete_entry(id);
  if (removed) emitter::emit_history_updated(app);
  return removed;
}

Result<> clear_history(const AppState& state, const App& app) {
  if (!state.history->clear_all()) return fail("清空历史记录失败");
  emitter::emit_history_updated(app);
  return {};
}

}  // namespace

CommandTable table() {
  return {
      command("get_history", get_history, "limit"),
      command("get_history_metrics", get_history_metrics),
      command("add_history_entry", add_history_entry, "transcript", "responseText", "appName",
              "durationSeconds"),
      command("delete_history_entry", delete_history_entry, "id"),
      command("clear_history", clear_history),
  };
}

}  // namespace talvora::commands::history
