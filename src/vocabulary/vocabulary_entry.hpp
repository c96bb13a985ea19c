#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/json_record.hpp"
#include "util/time.hpp"
#include "util/uuid.hpp"
#include "vocabulary/category.hpp"

namespace talvora::vocabulary {

struct VocabularyEntry {
  VocabularyEntry() = default;
  /// A new entry with an id of its own.
  VocabularyEntry(std::string term, VocabularyCategory category)
      : id(util::new_uuid()), term(std::move(term)), category(category) {}

  /// Entries from the file or the server may have none.
  std::optional<std::string> id;
  std::string term;
  /// What the term stands for: an abbreviation's expansion, a correction's corrected form.
  std::optional<std::string> display_as;
  VocabularyCategory category = VocabularyCategory::Term;
  /// The most used entries go into the recognition context first.
  std::uint32_t usage_count = 0;
  std::optional<std::uint64_t> last_used_at;
  std::optional<std::string> note;
  bool enabled = true;
  std::uint64_t created_at = util::current_time();
  /// The time of the last local edit.
  std::uint64_t updated_at = created_at;

  static constexpr auto json_record() {
    using E = VocabularyEntry;
    return json::record("VocabularyEntry", json::field("id", &E::id), json::field("term", &E::term),
                        json::field("display_as", &E::display_as).omit_when_empty(),
                        json::field("category", &E::category),
                        json::field("usage_count", &E::usage_count).or_default(),
                        json::field("last_used_at", &E::last_used_at).omit_when_empty(),
                        json::field("note", &E::note).omit_when_empty(),
                        json::field("enabled", &E::enabled).or_default(),
                        json::field("created_at", &E::created_at).or_default(),
                        json::field("updated_at", &E::updated_at).or_default());
  }
};

}  // namespace talvora::vocabulary
