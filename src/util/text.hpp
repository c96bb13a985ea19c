#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvora::util {

/// The parts between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

/// Replaces every occurrence of the non-empty `pattern`, from left to right.
std::string replace_all(std::string_view text, std::string_view pattern,
                        std::string_view replacement);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

/// A URL's port. Its grammar allows any digits, and Boost.URL's `port_number` wraps around.
std::optional<std::uint16_t> parse_port(std::string_view digits);

/// For log lines: `Some("quoted and escaped")` or `None`.
std::string debug_form(const std::optional<std::string>& text);

}  // namespace talvora::util
