#pragma once

#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/json_node.hpp"

namespace talvora::json {

/// How a type is read from and written as JSON. A specialisation has `static T decode(const
/// Node&)`, which refuses bad input through `refuse…`, and `static OrderedJson encode(const T&)`.
template <class T>
struct Codec;

template <class T>
OrderedJson encode(const T& value) {
  return Codec<T>::encode(value);
}

/// Reads a whole text as a `T`. The error names the line and column.
template <class T>
Result<T> read(std::string_view text) {
  try {
    return Result<T>(std::in_place, Codec<T>::decode(Node::parse(text)));
  } catch (const ReadError& error) {
    return fail(error.located_in(text));
  }
}

/// Reads an already parsed value as a `T`.
template <class T>
Result<T> decode(const Json& value) {
  try {
    return Result<T>(std::in_place, Codec<T>::decode(Node::from(value)));
  } catch (const ReadError& error) {
    return fail(error.message);
  }
}

template <>
struct Codec<bool> {
  static bool decode(const Node& node) { return expect<bool>(node, "a boolean"); }
  static OrderedJson encode(bool value) { return value; }
};

template <>
struct Codec<std::string> {
  static std::string decode(const Node& node) { return expect<std::string>(node, "a string"); }
  static OrderedJson encode(const std::string& value) { return value; }
};

template <>
struct Codec<double> {
  static double decode(const Node& node);
  static OrderedJson encode(double value) { return value; }
};

template <std::integral T>
struct Codec<T> {
  static T decode(const Node& node) {
    if (const auto* value = node.as<std::uint64_t>()) return narrow(node, *value);
    if (const auto* value = node.as<std::int64_t>()) return narrow(node, *value);
    refuse_type(node, name());
  }
  static OrderedJson encode(T value) { return value; }

 private:
  static T narrow(const Node& node, std::integral auto value) {
    if (!std::in_range<T>(value)) refuse_value(node, name());
    return static_cast<T>(value);
  }
  static std::string name() {
    return fmt::format("{}{}", std::is_signed_v<T> ? 'i' : 'u', sizeof(T) * 8);
  }
};

/// Any value, with no key given twice.
template <>
struct Codec<Json> {
  static Json decode(const Node& node);
  static OrderedJson encode(const Json& value);
};

template <>
struct Codec<OrderedJson> {
  static OrderedJson encode(const OrderedJson& value) { return value; }
};

template <class T>
struct Codec<std::optional<T>> {
  static std::optional<T> decode(const Node& node) {
    if (node.as<std::nullptr_t>()) return std::nullopt;
    return std::optional<T>(std::in_place, Codec<T>::decode(node));
  }
  static OrderedJson encode(const std::optional<T>& value) {
    return value ? Codec<T>::encode(*value) : OrderedJson();
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::vector<T> decode(const Node& node) {
    const auto& elements = expect<Node::Array>(node, "a sequence");
    std::vector<T> values;
    values.reserve(elements.size());
    for (const Node& element : elements) values.push_back(Codec<T>::decode(element));
    return values;
  }
  static OrderedJson encode(const std::vector<T>& values) {
    auto array = OrderedJson::array();
    for (const T& value : values) array.push_back(Codec<T>::encode(value));
    return array;
  }
};

/// The keys of a map are data, not fields: one given twice keeps its last value.
template <class T>
struct Codec<std::map<std::string, T>> {
  static std::map<std::string, T> decode(const Node& node) {
    std::map<std::string, T> map;
    for (const auto& [key, value] : expect<Node::Object>(node, "a map")) {
      map.insert_or_assign(key, Codec<T>::decode(value));
    }
    return map;
  }
  static OrderedJson encode(const std::map<std::string, T>& map) {
    auto object = OrderedJson::object();
    for (const auto& [key, value] : map) object.emplace(key, Codec<T>::encode(value));
    return object;
  }
};

}  // namespace talvora::json
