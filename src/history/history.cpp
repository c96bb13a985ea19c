#include "history/history.hpp"

#include <algorithm>

#include "util/time.hpp"
#include "util/uuid.hpp"

namespace talvora::history {

HistoryStorage::HistoryStorage(const std::filesystem::path& data_dir)
    : file_(data_dir / "history.json", "history") {
  if (auto loaded = file_.load<std::vector<HistoryEntry>>()) {
    log::info("Loaded {} history entries", loaded->size());
    *entries_.write() = std::move(*loaded);
  }
}

std::vector<HistoryEntry> HistoryStorage::get_all() const { return *entries_.read(); }

std::vector<HistoryEntry> HistoryStorage::get_recent(std::size_t limit) const {
  const auto entries = entries_.read();
  return {entries->begin(), entries->begin() + std::min(limit, entries->size())};
}

UsageMetrics HistoryStorage::get_usage_metrics() const { return measure_usage(*entries_.read()); }

HistoryEntry HistoryStorage::add_entry(std::string transcript, std::string response_text,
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
  const auto entries = entries_.write();
  entries->insert(entries->begin(), entry);
  if (entries->size() > kMaxEntries) entries->resize(kMaxEntries);
  file_.save(*entries);
  return entry;
}

bool HistoryStorage::delete_entry(std::string_view id) {
  const auto entries = entries_.write();
  const bool removed = std::erase_if(*entries, [&](const auto& e) { return e.id == id; }) > 0;
  if (removed && file_.save(*entries)) file_.remove_dead_writes();
  return removed;
}

bool HistoryStorage::clear_all() {
  const auto entries = entries_.write();
  // Memory keeps the entries that the file still holds, so that they do not return after a restart
  // unannounced.
  if (!file_.save(std::vector<HistoryEntry>())) return false;
  entries->clear();
  file_.remove_dead_writes();
  log::info("History cleared");
  return true;
}

}  // namespace talvora::history
