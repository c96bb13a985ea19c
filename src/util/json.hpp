#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace talvora {

/// A JSON value whose objects keep their keys byte-sorted: for values that the code builds.
using Json = nlohmann::json;
/// A JSON value whose objects keep their keys in order of insertion: for records.
using OrderedJson = nlohmann::ordered_json;

}  // namespace talvora

namespace talvora::json {

/// Reads exactly one JSON value. A key given twice, at any depth, is an error.
Result<Json> parse(std::string_view text);

/// None unless `value` is an object whose member `key` is a string.
std::optional<std::string> string_member(const Json& value, std::string_view key);

template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

// The writers never fail: bytes that are not UTF-8 become U+FFFD.
std::string compact(const Json& value);
std::string compact(const OrderedJson& value);
/// `text += compact(value)`, without the copy.
void append_compact(std::string& text, const OrderedJson& value);
/// The layout of the store files: two-space indent, no final newline.
std::string pretty(const OrderedJson& value);
/// `pretty(value)` one level deeper, as an element of a pretty list.
std::string pretty_element(const OrderedJson& value);
/// The pretty form of a list of `pretty_element` texts.
std::string pretty_list(std::span<const std::string> elements);

}  // namespace talvora::json
