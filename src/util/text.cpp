#include "util/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace talvora::util {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at; (at = text.find(separator)) != std::string_view::npos;) {
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  parts.push_back(text);
  return parts;
}

std::string replace_all(std::string_view text, std::string_view pattern,
                        std::string_view replacement) {
  std::string result;
  for (std::size_t at; (at = text.find(pattern)) != std::string_view::npos;) {
    result.append(text.substr(0, at)).append(replacement);
    text.remove_prefix(at + pattern.size());
  }
  return result.append(text);
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
  std::uint16_t port = 0;
  if (std::from_chars(digits.begin(), digits.end(), port).ec != std::errc()) return std::nullopt;
  return port;
}

std::string debug_form(const std::optional<std::string>& text) {
  return text ? fmt::format("Some({:?})", *text) : "None";
}

}  // namespace talvora::util
