/*
 * Decodes the types that need more than one `expect` call: doubles, which also accept integers,
 * and free-form JSON, rebuilt recursively from its nodes.
 */
#include "util/json_codec.hpp"

namespace talvora::json {

double Codec<double>::decode(const Node& node) {
  // An integer beyond 2^53 may be rounded here.
  if (const auto* value = node.as<std::uint64_t>()) return static_cast<double>(*value);
  if (const auto* value = node.as<std::int64_t>()) return static_cast<double>(*value);
  return expect<double>(node, "f64");
}

Json Codec<Json>::decode(const Node& node) {
  const auto convert = []<class T>(const T& value) -> Json {
    if constexpr (std::same_as<T, Node::Array>) {
      auto array = Json::array();
      for (const Node& element : value) array.push_back(decode(element));
      return array;
    } else if constexpr (std::same_as<T, Node::Object>) {
      // This must come before the object is built: `emplace` would silently keep the first of two
      // equal keys.
      refuse_duplicate_keys(value);
      auto object = Json::object();
      for (const auto& member : value) object.emplace(member.key, decode(member.value));
      return object;
    } else {
      return value;
    }
  };
  return std::visit(convert, node.value);
}

OrderedJson Codec<Json>::encode(const Json& value) { return OrderedJson(value); }

}  // namespace talvora::json
