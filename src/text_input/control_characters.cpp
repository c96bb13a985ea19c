#include "text_input/control_characters.hpp"

#include "util/unicode.hpp"

namespace talvora::text_input {

std::string remove_control_characters(std::string_view text) {
  return util::remove_code_points(
      text, [](char32_t c) { return util::is_control(c) && c != U'\n' && c != U'\t'; });
}

}  // namespace talvora::text_input
