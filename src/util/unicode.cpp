#include "util/unicode.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace talvora::util {
namespace {

/// Reads the code point at `offset` and steps past it; negative for a malformed sequence.
UChar32 next(std::string_view text, std::size_t& offset) {
  UChar32 c;
  U8_NEXT(text.data(), offset, text.size(), c);
  return c;
}

}  // namespace

std::u32string code_points(std::string_view text) {
  std::u32string result;
  for (std::size_t offset = 0; offset < text.size();) {
    const UChar32 c = next(text, offset);
    result.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return result;
}

std::string remove_code_points(std::string_view text, bool (*drop)(char32_t)) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const std::size_t start = offset;
    const UChar32 c = next(text, offset);
    if (c >= 0 && !drop(static_cast<char32_t>(c))) kept.append(text.substr(start, offset - start));
  }
  return kept;
}

std::size_t count_code_points(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t offset = 0; offset < text.size(); ++count) next(text, offset);
  return count;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    if (next(text, offset) < 0) return false;
  }
  return true;
}

std::string to_utf8(std::string_view bytes, std::string_view charset) {
  UErrorCode status = U_ZERO_ERROR;
  const char* known = ucnv_getAlias(std::string(charset).c_str(), 0, &status);
  std::string text;
  icu::UnicodeString(bytes.data(), static_cast<std::int32_t>(bytes.size()), known ? known : "UTF-8")
      .toUTF8String(text);
  return text;
}

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  for (std::size_t offset = 0; offset < text.size();) {
    const std::size_t start = offset;
    if (u_isUWhiteSpace(next(text, offset))) continue;
    if (end == 0) begin = start;
    end = offset;
  }
  return text.substr(begin, end - begin);
}

std::string to_lower(std::string_view text) {
  std::string result;
  icu::StringByteSink<std::string> sink(&result);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, text, sink, nullptr, status);
  return U_SUCCESS(status) ? result : std::string(text);
}

bool is_white_space(char32_t c) { return u_isUWhiteSpace(c); }
bool is_control(char32_t c) { return u_charType(c) == U_CONTROL_CHAR; }
bool is_alphabetic(char32_t c) { return u_isUAlphabetic(c); }
bool is_numeric(char32_t c) { return U_GET_GC_MASK(c) & U_GC_N_MASK; }

}  // namespace talvora::util
