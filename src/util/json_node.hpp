#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/json.hpp"

namespace talvora::json {

/// A JSON value as it was written. Unlike `Json` it keeps repeated keys and its place in the
/// text, so that the reader of a record can refuse the former and point at the latter.
struct Node {
  struct Member;
  using Array = std::vector<Node>;
  using Object = std::vector<Member>;

  /// A non-negative integer is always `std::uint64_t`.
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object>
      value;
  /// The offset just past the value; none when the node did not come from a text.
  std::optional<std::size_t> end;

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value);
  }

  /// Throws `ReadError` on malformed text.
  static Node parse(std::string_view text);
  static Node from(const Json& json);
};

struct Node::Member {
  std::string key;
  Node value;
};

/// Unwinds a reader to `read` or `decode`, which turn it into an error value.
struct ReadError {
  std::string message;
  std::optional<std::size_t> offset;

  /// The message with " at line L column C".
  std::string located_in(std::string_view text) const;
};

[[noreturn]] void refuse(const Node& node, std::string message);
/// "invalid type: integer `5`, expected a string"
[[noreturn]] void refuse_type(const Node& node, std::string_view expected);
/// "invalid value: integer `-1`, expected u64"
[[noreturn]] void refuse_value(const Node& node, std::string_view expected);
void refuse_duplicate_keys(const Node::Object& members);

/// The node's content when it is a `T`; refuses it otherwise.
template <class T>
const T& expect(const Node& node, std::string_view expected) {
  if (const T* value = node.as<T>()) return *value;
  refuse_type(node, expected);
}

}  // namespace talvora::json
