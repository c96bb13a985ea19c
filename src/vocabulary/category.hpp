#pragma once

#include <string_view>

#include "util/json_codec.hpp"

namespace talvora::vocabulary {

enum class VocabularyCategory { Name, Term, Abbreviation, Correction, Phrase };

/// "name", "term", …: the form in files, commands and texts.
std::string_view to_string(VocabularyCategory category);

/// Accepts the names in any letter case.
Result<VocabularyCategory> parse_category(std::string_view text);

}  // namespace talvora::vocabulary

/// Files hold the names in lower case only.
template <>
struct talvora::json::Codec<talvora::vocabulary::VocabularyCategory> {
  static vocabulary::VocabularyCategory decode(const Node& node);
  static OrderedJson encode(vocabulary::VocabularyCategory category);
};
