/*
 * Prepares text for the focused application. One function drops unwanted code points, the other
 * only swaps bytes and does no filtering of its own.
 */
#include "text_input/control_characters.hpp"

#include <algorithm>

#include "util/unicode.hpp"

namespace talvora::text_input {
namespace {

// A carriage return counts as a control character here, so `a\r\nb` becomes `a\nb`.
bool is_removed(char32_t c) {
  const bool reorders = (c >= U'\u202A' && c <= U'\u202E') || (c >= U'\u2066' && c <= U'\u2069');
  return reorders || (util::is_control(c) && c != U'\n' && c != U'\t');
}

}  // namespace

std::string remove_control_characters(std::string_view text) {
  return util::remove_code_points(text, is_removed);
}

std::string on_one_line(std::string_view text) {
  std::string line(text);
  // Neither byte occurs inside a longer UTF-8 sequence.
  std::ranges::replace(line, '\n', ' ');
  std::ranges::replace(line, '\t', ' ');
  return line;
}

}  // namespace talvora::text_input
