/*
 * Keeps the vocabulary in memory behind a read-write lock and saves the whole list when it
 * changes. Readers copy what they need under the read lock, so callers own what they get. Writers
 * take the write lock before they look at the list and hold it through the save, so that the file
 * receives the states in the order in which memory took them. A sync first deletes by id and then
 * merges the server's entries; its time lives in a second file and is set by a separate call.
 */
#include "vocabulary/vocabulary.hpp"

#include <algorithm>

#include "util/files.hpp"
#include "util/unicode.hpp"
#include "vocabulary/context.hpp"

namespace talvora::vocabulary {
namespace {

using Entries = VocabularyStorage::Entries;

/// Room for tens of thousands of entries.
constexpr std::size_t kMaxFileBytes = 16 << 20;
/// It holds one time.
constexpr std::size_t kMaxSyncFileBytes = 64 << 10;

struct SyncTime {
  std::optional<std::string> last_sync_at;

  static constexpr auto json_record() {
    return json::record("SyncTime", json::field("last_sync_at", &SyncTime::last_sync_at));
  }
};

Entries copy_where(const Entries& entries, auto keep) {
  Entries kept;
  std::ranges::copy_if(entries, std::back_inserter(kept), keep);
  return kept;
}

bool same_term(const VocabularyEntry& a, const VocabularyEntry& b) {
  return a.category == b.category && a.term == b.term;
}

bool has_term(const Entries& entries, const VocabularyEntry& candidate) {
  return std::ranges::any_of(entries,
                             [&](const auto& entry) { return same_term(entry, candidate); });
}

// The id, the usage count and the times stay as they are, so neither an edit nor a sync costs an
// entry its rank in the context.
void take_content(VocabularyEntry& entry, VocabularyEntry source) {
  entry.term = std::move(source.term);
  entry.display_as = std::move(source.display_as);
  entry.category = source.category;
  entry.note = std::move(source.note);
  entry.enabled = source.enabled;
}

VocabularyEntry from_server(api_client::VocabularyEntryApi change) {
  const auto category = parse_category(change.category);
  // An unknown category does not stop the sync: the entry comes in as a Term and the log tells of
  // it.
  if (!category) log::warn("Failed to parse category '{}': {}", change.category, category.error());
  VocabularyEntry entry;
  entry.id = std::move(change.id);
  entry.term = std::move(change.term);
  entry.display_as = std::move(change.display_as);
  entry.category = category.value_or(VocabularyCategory::Term);
  entry.note = std::move(change.note);
  entry.enabled = change.enabled;
  return entry;
}

void merge(Entries& entries, VocabularyEntry change) {
  // Without an id only the term tells entries apart; an echo of our upload must not pile up.
  const auto known = std::ranges::find_if(entries, [&](const VocabularyEntry& entry) {
    // With an id, the id alone decides, so a changed term or category updates the entry in place.
    // Two missing ids compare equal, hence the second condition: a Term "GPU" without an id
    // matches just an entry without an id that is also a Term "GPU".
    return entry.id == change.id && (change.id || same_term(entry, change));
  });
  if (known == entries.end()) {
    entries.push_back(std::move(change));
  } else {
    take_content(*known, std::move(change));
  }
}

}  // namespace

VocabularyStorage::VocabularyStorage(const std::filesystem::path& data_dir)
    : file_(data_dir / "vocabulary.json", "vocabulary", kMaxFileBytes),
      sync_path_(data_dir / "vocabulary_sync.json") {
  util::remove_stale_temporaries(sync_path_);
  // When the file yields nothing, the vocabulary starts empty.
  if (auto loaded = file_.load<Entries>()) {
    log::info("Loaded {} vocabulary entries", loaded->size());
    *entries_.write() = std::move(*loaded);
  }
}

Entries VocabularyStorage::get_all() const { return *entries_.read(); }

Entries VocabularyStorage::search(std::string_view query) const {
  // The query is lowered once, each text at its comparison. An empty query is contained in any
  // text and so finds every entry.
  const auto matches = [wanted = util::to_lower(query)](std::string_view text) {
    return util::to_lower(text).contains(wanted);
  };
  // The read guard is a temporary that lives to the end of this statement, so the copy is complete
  // before the lock is released.
  return copy_where(*entries_.read(), [&](const VocabularyEntry& entry) {
    return matches(entry.term) || (entry.display_as && matches(*entry.display_as));
  });
}

Entries VocabularyStorage::get_by_category(VocabularyCategory category) const {
  return copy_where(*entries_.read(), [&](const VocabularyEntry& entry) {
    return entry.enabled && entry.category == category;
  });
}

std::size_t VocabularyStorage::count() const { return entries_.read()->size(); }

std::size_t VocabularyStorage::count_of(VocabularyCategory category) const {
  // Counts disabled entries too, so the number can exceed what get_by_category returns.
  return std::ranges::count(*entries_.read(), category, &VocabularyEntry::category);
}

protocol::VocabularyContext VocabularyStorage::get_context() const {
  return build_context(*entries_.read());
}

Result<VocabularyEntry> VocabularyStorage::add(VocabularyEntry entry) {
  const auto category = to_string(entry.category);
  // Held from the duplicate check to the return: two threads that add the same term cannot both
  // pass the check.
  const auto entries = entries_.write();
  if (has_term(*entries, entry)) {
    log::warn("Duplicate vocabulary entry rejected: {} ({})", entry.term, category);
    return fail("词条已存在: {} ({})", entry.term, category);
  }
  entries->push_back(entry);
  file_.save(*entries);
  log::info("Added vocabulary entry: {} ({})", entry.term, category);
  return entry;
}

std::size_t VocabularyStorage::batch_add(Entries candidates) {
  const auto entries = entries_.write();
  const auto before = entries->size();
  for (VocabularyEntry& candidate : candidates) {
    // The list grows during the loop, so repeats within the batch are caught as well: candidates
    // A, A, B against an empty list add 2.
    if (!has_term(*entries, candidate)) entries->push_back(std::move(candidate));
  }
  file_.save(*entries);
  const auto added = entries->size() - before;
  log::info("Batch added {} vocabulary entries", added);
  return added;
}

Result<VocabularyEntry> VocabularyStorage::update(VocabularyEntry edited) {
  const auto id = edited.id.value_or("");
  const auto entries = entries_.write();
  const auto entry = std::ranges::find(*entries, id, &VocabularyEntry::id);
  if (entry == entries->end()) return fail("未找到词条: {}", id);
  take_content(*entry, std::move(edited));
  // take_content leaves the times alone, so a local edit is stamped here; a merge from the server
  // does not do this.
  entry->updated_at = util::current_time();
  file_.save(*entries);
  log::info("Updated vocabulary entry: {}", entry->term);
  return *entry;
}

bool VocabularyStorage::delete_entry(const std::string& id) {
  const auto entries = entries_.write();
  // An unknown id returns before the save, so the file is not rewritten for nothing.
  if (std::erase_if(*entries, [&](const auto& entry) { return entry.id == id; }) == 0) return false;
  if (file_.save(*entries)) file_.remove_dead_writes();
  log::info("Deleted vocabulary entry: {}", id);
  return true;
}

void VocabularyStorage::clear() {
  const auto entries = entries_.write();
  entries->clear();
  if (file_.save(*entries)) file_.remove_dead_writes();
  // With an error code, remove reports a failure here instead of throwing.
  std::error_code ignored;
  std::filesystem::remove(sync_path_, ignored);
  log::info("Cleared all vocabulary entries");
}

void VocabularyStorage::apply_sync_result(
    std::vector<api_client::VocabularyEntryApi> server_changes,
    std::vector<std::string> deleted_ids) {
  // The binary search below needs the ids in order.
  std::ranges::sort(deleted_ids);
  const auto entries = entries_.write();
  std::erase_if(*entries, [&](const VocabularyEntry& entry) {
    return entry.id && std::ranges::binary_search(deleted_ids, *entry.id);
  });
  // Merging comes after deleting: an id in both lists ends up as a new entry at the end, with a
  // usage count of 0.
  for (auto& change : server_changes) merge(*entries, from_server(std::move(change)));
  file_.save(*entries);
  log::info("Applied sync result: {} entries", entries->size());
}

std::optional<std::string> VocabularyStorage::get_last_sync_time() const {
  const auto text = util::read_file(sync_path_, kMaxSyncFileBytes);
  if (!text) return std::nullopt;
  // A text that cannot be parsed counts as no sync time, just like a missing file.
  return json::read<SyncTime>(*text).value_or(SyncTime()).last_sync_at;
}

void VocabularyStorage::set_last_sync_time(std::optional<std::string> time) {
  // Losing this time only makes the next sync fetch more.
  std::ignore = util::write_file_atomically(sync_path_,
                                            json::compact(json::encode(SyncTime{std::move(time)})));
}

}  // namespace talvora::vocabulary
