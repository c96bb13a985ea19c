/*
 * Builds node trees from parsed JSON values and raises the errors for input that a codec does not
 * accept. The type and value refusals describe the node they found and pass the text to `refuse`,
 * which throws a `ReadError` with the node's end as its offset. Whoever catches it can have
 * `located_in` turn that offset into a line and column of the source text.
 */
#include "util/json_node.hpp"

#include <algorithm>
#include <set>

namespace talvora::json {
namespace {

std::string describe(const Node& node) {
  struct Describe {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool value) const { return fmt::format("boolean `{}`", value); }
    std::string operator()(std::uint64_t value) const { return fmt::format("integer `{}`", value); }
    std::string operator()(std::int64_t value) const { return fmt::format("integer `{}`", value); }
    std::string operator()(double value) const {
      return fmt::format("floating point `{}`", compact(Json(value)));
    }
    std::string operator()(const std::string& value) const {
      // Written as JSON, the string gets its quotes, and line breaks in it are escaped, so the
      // message stays on one line.
      return fmt::format("string {}", compact(Json(value)));
    }
    std::string operator()(const Node::Array&) const { return "sequence"; }
    std::string operator()(const Node::Object&) const { return "map"; }
  };
  return std::visit(Describe{}, node.value);
}

}  // namespace

Node Node::from(const Json& json) {
  Node node;
  if (json.is_object()) {
    auto& members = node.value.emplace<Object>();
    for (const auto& [key, value] : json.items()) members.push_back({key, from(value)});
  } else if (json.is_array()) {
    auto& elements = node.value.emplace<Array>();
    for (const auto& element : json) elements.push_back(from(element));
  } else if (json.is_string()) {
    node.value = json.get<std::string>();
  } else if (json.is_boolean()) {
    node.value = json.get<bool>();
  } else if (json.is_number_float()) {
    // Floats are taken out first because `is_number` below is true for them too.
    node.value = json.get<double>();
  } else if (json.is_number_unsigned() || (json.is_number() && json.get<std::int64_t>() >= 0)) {
    // A signed number that is not negative is stored as unsigned: 5 becomes `std::uint64_t`
    // however it was held, and -5 goes to the branch below.
    node.value = json.get<std::uint64_t>();
  } else if (json.is_number()) {
    node.value = json.get<std::int64_t>();
  }
  // Null matches no branch and leaves the node's value as it was constructed.
  return node;
}

std::string ReadError::located_in(std::string_view text) const {
  if (!offset) return message;
  const auto before = text.substr(0, *offset);
  const auto line_start = before.rfind('\n') + 1;  // 0 on the first line
  return fmt::format("{} at line {} column {}", message, std::ranges::count(before, '\n') + 1,
                     before.size() - line_start);
}

void refuse(const Node& node, std::string message) {
  throw ReadError{std::move(message), node.end};
}

void refuse_type(const Node& node, std::string_view expected) {
  refuse(node, fmt::format("invalid type: {}, expected {}", describe(node), expected));
}

void refuse_value(const Node& node, std::string_view expected) {
  refuse(node, fmt::format("invalid value: {}, expected {}", describe(node), expected));
}

void refuse_duplicate_keys(const Node::Object& members) {
  // The views point into the keys of `members`, which outlive this set.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : members) {
    // The error is placed at the value of the repeated key: for {"a":1,"a":2}, at the 2.
    if (!seen.insert(key).second) refuse(value, fmt::format("duplicate field `{}`", key));
  }
}

}  // namespace talvora::json
