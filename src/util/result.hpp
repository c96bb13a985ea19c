#pragma once

#include <fmt/format.h>

#include <expected>
#include <string>
#include <utility>

namespace talvora {

/// A value, or the text that says why there is none.
template <class T = void>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected(std::move(text));
}

template <class First, class... Rest>
std::unexpected<std::string> fail(fmt::format_string<const First&, const Rest&...> format,
                                  const First& first, const Rest&... rest) {
  return fail(fmt::format(format, first, rest...));
}

}  // namespace talvora
