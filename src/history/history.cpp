#include "history/history.hpp"

#include <algorithm>
#include <iterator>

#include "util/time.hpp"
#include "util/uuid.hpp"

namespace talvora::history {
namespace {

/// A thousand entries of a few kilobytes each, many times over: nothing that a dictation gives
/// comes near it.
constexpr std::size_t kMaxFileBytes = 64 << 20;

std::string written_form(const HistoryEntry& entry) {
  return json::pretty_element(json::encode(entry));
}

}  // namespace

HistoryStorage::HistoryStorage(const std::filesystem::path& data_dir)
    : file_(data_dir / "history.json", "history", kMaxFileBytes) {
  if (auto loaded = file_.load<std::vector<HistoryEntry>>()) {
    log::info("Loaded {} history entries", loaded->size());
    const auto entries = entries_.write();
    entries->written.reserve(loaded->size());
    for (const auto& entry : *loaded) entries->written.push_back(written_form(entry));
    entries->entries = std::move(*loaded);
  }
}

std::vector<HistoryEntry> HistoryStorage::get_all() const { return entries_.read()->entries; }

std::vector<HistoryEntry> HistoryStorage::get_recent(std::size_t limit) const {
  const auto& entries = entries_.read()->entries;
  return {entries.begin(), entries.begin() + std::min(limit, entries.size())};
}

UsageMetrics HistoryStorage::get_usage_metrics() const {
  return measure_usage(entries_.read()->entries);
}

Result<HistoryEntry> HistoryStorage::add_entry(std::string transcript, std::string response_text,
                                               std::string app_name,
                                               std::optional<std::uint64_t> duration_seconds) {
  HistoryEntry entry{
      .id = util::new_uuid(),
      .transcript = std::move(transcript),
      .response_text = std::move(response_text),
      .app_name = std::move(app_name),
      .timestamp = util::unix_time(),
      .duration_seconds = duration_seconds,
  };
  std::string written = written_form(entry);
  const auto entries = entries_.write();
  entries->entries.insert(entries->entries.begin(), entry);
  entries->written.insert(entries->written.begin(), std::move(written));
  Entries dropped;
  if (entries->entries.size() > kMaxEntries) {
    dropped.entries.assign(std::make_move_iterator(entries->entries.begin() + kMaxEntries),
                           std::make_move_iterator(entries->entries.end()));
    dropped.written.assign(std::make_move_iterator(entries->written.begin() + kMaxEntries),
                           std::make_move_iterator(entries->written.end()));
    entries->entries.resize(kMaxEntries);
    entries->written.resize(kMaxEntries);
  }
  if (save(*entries)) return entry;

  // Otherwise the entry would vanish at the next start, after it had been shown.
  entries->entries.erase(entries->entries.begin());
  entries->written.erase(entries->written.begin());
  std::ranges::move(dropped.entries, std::back_inserter(entries->entries));
  std::ranges::move(dropped.written, std::back_inserter(entries->written));
  return fail("the history file could not be written");
}

bool HistoryStorage::delete_entry(std::string_view id) {
  const auto entries = entries_.write();
  bool removed = false;
  for (std::size_t at = entries->entries.size(); at-- > 0;) {
    if (entries->entries[at].id != id) continue;
    entries->entries.erase(entries->entries.begin() + at);
    entries->written.erase(entries->written.begin() + at);
    removed = true;
  }
  if (removed && save(*entries)) file_.remove_dead_writes();
  return removed;
}

bool HistoryStorage::clear_all() {
  const auto entries = entries_.write();
  // Memory keeps the entries that the file still holds, so that they do not return after a restart
  // unannounced.
  if (!file_.save_pretty(json::pretty_list({}))) return false;
  *entries = {};
  file_.remove_dead_writes();
  log::info("History cleared");
  return true;
}

bool HistoryStorage::save(const Entries& entries) {
  return file_.save_pretty(json::pretty_list(entries.written));
}

}  // namespace talvora::history
