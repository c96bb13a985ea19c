/*
 * Turns the vocabulary into recognition hints: the enabled entries are ranked by use, cut to 50,
 * and dealt out by category into two lists and two maps.
 */
#include "vocabulary/context.hpp"

#include <algorithm>

namespace talvora::vocabulary {
namespace {

constexpr std::size_t kMaxContextEntries = 50;

std::vector<const VocabularyEntry*> most_used(std::span<const VocabularyEntry> entries) {
  std::vector<const VocabularyEntry*> selection;
  for (const VocabularyEntry& entry : entries) {
    if (entry.enabled) selection.push_back(&entry);
  }
  // The stable sort keeps the order of insertion among equal counts: of 60 enabled entries with a
  // count of 0, the first 50 stay.
  std::ranges::stable_sort(selection, std::greater(), &VocabularyEntry::usage_count);
  if (selection.size() > kMaxContextEntries) selection.resize(kMaxContextEntries);
  return selection;
}

}  // namespace

protocol::VocabularyContext build_context(std::span<const VocabularyEntry> entries) {
  protocol::VocabularyContext context;
  // Set to objects up front, so that a map that receives nothing is {} and not null.
  context.corrections = Json::object();
  context.abbreviations = Json::object();
  for (const VocabularyEntry* entry : most_used(entries)) {
    switch (entry->category) {
      case VocabularyCategory::Name: context.names.push_back(entry->term); break;
      case VocabularyCategory::Term:
      case VocabularyCategory::Phrase: context.terms.push_back(entry->term); break;
      case VocabularyCategory::Correction:
        // Without a display text there is nothing to map to; such an entry still uses up one of
        // the 50 places.
        if (entry->display_as) context.corrections[entry->term] = *entry->display_as;
        break;
      case VocabularyCategory::Abbreviation:
        if (entry->display_as) context.abbreviations[entry->term] = *entry->display_as;
        break;
    }
  }
  return context;
}

}  // namespace talvora::vocabulary
