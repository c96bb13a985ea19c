#pragma once

#include <filesystem>
#include <vector>

#include "api_client/vocabulary_records.hpp"
#include "protocol/recording_context.hpp"
#include "runtime/mutex.hpp"
#include "util/store_file.hpp"
#include "vocabulary/vocabulary_entry.hpp"

namespace talvora::vocabulary {

/// The personal vocabulary in order of insertion, its file, and the time of its last exchange with
/// the server. A failure to write is only logged.
class VocabularyStorage {
 public:
  using Entries = std::vector<VocabularyEntry>;

  explicit VocabularyStorage(const std::filesystem::path& data_dir);

  Entries get_all() const;
  /// The entries whose term or display text contains `query`, in any letter case.
  Entries search(std::string_view query) const;
  /// The enabled entries of that category.
  Entries get_by_category(VocabularyCategory category) const;
  std::size_t count() const;
  std::size_t count_of(VocabularyCategory category) const;
  protocol::VocabularyContext get_context() const;

  /// Refuses a term that its category already has.
  Result<VocabularyEntry> add(VocabularyEntry entry);
  /// Skips such terms and answers how many entries were added.
  std::size_t batch_add(Entries candidates);
  /// Gives the entry with `edited`'s id its term, display text, category, note and enabled flag.
  Result<VocabularyEntry> update(VocabularyEntry edited);
  /// Whether any entry had that id.
  bool delete_entry(const std::string& id);
  /// Also forgets the last sync, so that the next one starts afresh.
  void clear();

  void apply_sync_result(std::vector<api_client::VocabularyEntryApi> server_changes,
                         std::vector<std::string> deleted_ids);
  /// The server's own text, which is only ever handed back to it.
  std::optional<std::string> get_last_sync_time() const;
  void set_last_sync_time(std::optional<std::string> time);

 private:
  util::StoreFile file_;
  std::filesystem::path sync_path_;
  runtime::RwLock<Entries> entries_;
};

}  // namespace talvora::vocabulary
