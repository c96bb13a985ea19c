#include "util/json_record.hpp"

#include <algorithm>

namespace talvora::json::detail {

bool has_key(const Node::Object& members, std::string_view key) {
  return std::ranges::find(members, key, &Node::Member::key) != members.end();
}

void refuse_missing_field(const Node& record, std::string_view key) {
  refuse(record, fmt::format("missing field `{}`", key));
}

void refuse_short_array(const Node& record, std::string_view name, std::size_t fields) {
  refuse(record, fmt::format("invalid length {}, expected struct {} with {} elements",
                             record.as<Node::Array>()->size(), name, fields));
}

void refuse_long_array(const Node& record, std::size_t fields) {
  const auto& elements = *record.as<Node::Array>();
  // In a text, the surplus stands where the closing bracket belongs.
  if (record.end) refuse(elements[fields], "trailing characters");
  refuse(record,
         fmt::format("invalid length {}, expected fewer elements in array", elements.size()));
}

}  // namespace talvora::json::detail
