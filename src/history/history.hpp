#pragma once

#include <filesystem>
#include <vector>

#include "history/history_entry.hpp"
#include "history/usage_metrics.hpp"
#include "runtime/mutex.hpp"
#include "util/store_file.hpp"

namespace talvora::history {

/// The finished dictations, newest first, and their file. A failure to write is logged; an addition
/// or a clearing that the file did not take is also answered, and memory keeps what the file holds.
class HistoryStorage {
 public:
  /// Adding an entry drops those beyond this number; a longer file is still loaded whole.
  static constexpr std::size_t kMaxEntries = 1000;

  explicit HistoryStorage(const std::filesystem::path& data_dir);

  std::vector<HistoryEntry> get_all() const;
  std::vector<HistoryEntry> get_recent(std::size_t limit) const;
  UsageMetrics get_usage_metrics() const;

  /// Fails when the file could not be rewritten; the entry is then not kept.
  Result<HistoryEntry> add_entry(std::string transcript, std::string response_text,
                                 std::string app_name,
                                 std::optional<std::uint64_t> duration_seconds);
  /// Whether any entry had that id.
  bool delete_entry(std::string_view id);
  /// False when the file could not be rewritten; the entries then stay.
  bool clear_all();

 private:
  struct Entries {
    std::vector<HistoryEntry> entries;
    /// Each entry as the file holds it, in the same order. Every dictation rewrites the whole file,
    /// and encoding a thousand entries afresh each time cost tens of thousands of allocations.
    std::vector<std::string> written;
  };

  bool save(const Entries& entries);

  util::StoreFile file_;
  runtime::RwLock<Entries> entries_;
};

}  // namespace talvora::history
