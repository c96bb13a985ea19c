#pragma once

#include <tuple>

#include "util/json_record.hpp"

namespace talvora::json {

/// An array of exactly these elements.
template <class... Ts>
struct Codec<std::tuple<Ts...>> {
  static std::tuple<Ts...> decode(const Node& node) {
    constexpr auto kSize = sizeof...(Ts);
    const auto expected = fmt::format("a tuple of size {}", kSize);
    const auto& elements = expect<Node::Array>(node, expected);
    if (elements.size() < kSize) {
      refuse(node, fmt::format("invalid length {}, expected {}", elements.size(), expected));
    }
    if (elements.size() > kSize) detail::refuse_long_array(node, kSize);
    auto element = elements.begin();
    return {Codec<Ts>::decode(*element++)...};
  }
};

}  // namespace talvora::json
