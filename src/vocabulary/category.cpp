#include "vocabulary/category.hpp"

#include <algorithm>
#include <array>

#include "util/unicode.hpp"

namespace talvora::vocabulary {
namespace {

constexpr std::array<std::string_view, 5> kNames{"name", "term", "abbreviation", "correction",
                                                 "phrase"};

std::optional<VocabularyCategory> category_named(std::string_view name) {
  const auto found = std::ranges::find(kNames, name);
  if (found == kNames.end()) return std::nullopt;
  return static_cast<VocabularyCategory>(found - kNames.begin());
}

}  // namespace

std::string_view to_string(VocabularyCategory category) {
  return kNames[std::to_underlying(category)];
}

Result<VocabularyCategory> parse_category(std::string_view text) {
  if (const auto category = category_named(util::to_lower(text))) return *category;
  return fail("未知分类: {}", text);
}

}  // namespace talvora::vocabulary

namespace talvora::json {

using vocabulary::VocabularyCategory;

VocabularyCategory Codec<VocabularyCategory>::decode(const Node& node) {
  const auto category = vocabulary::category_named(expect<std::string>(node, "a string"));
  if (!category) refuse_value(node, "a vocabulary category");
  return *category;
}

OrderedJson Codec<VocabularyCategory>::encode(VocabularyCategory category) {
  return to_string(category);
}

}  // namespace talvora::json
