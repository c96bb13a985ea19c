#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Texts are UTF-8; a malformed sequence reads as U+FFFD.
namespace talvora::util {

std::u32string code_points(std::string_view text);
std::size_t count_code_points(std::string_view text);
bool is_valid_utf8(std::string_view text);

/// The text without malformed bytes and without the code points for which `drop` is true.
std::string remove_code_points(std::string_view text, bool (*drop)(char32_t));

/// Decodes `bytes` from the named character set; an unknown one counts as UTF-8.
std::string to_utf8(std::string_view bytes, std::string_view charset);

/// Without leading and trailing White_Space characters.
std::string_view trim(std::string_view text);

/// Full lower-casing in the root locale, whatever the user's locale is.
std::string to_lower(std::string_view text);

bool is_white_space(char32_t c);
bool is_control(char32_t c);
bool is_alphabetic(char32_t c);
/// The general categories Nd, Nl and No.
bool is_numeric(char32_t c);

}  // namespace talvora::util
