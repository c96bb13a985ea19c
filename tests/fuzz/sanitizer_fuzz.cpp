/*
 * Runs arbitrary bytes through the cleaning of error messages and of inserted text, and aborts
 * when a result breaks a promise.
 */
#include "domain/errors.hpp"
#include "fuzz.hpp"
#include "text_input/control_characters.hpp"
#include "util/unicode.hpp"

using namespace talvora;

FUZZ_TARGET(text) {
  const std::string shown = errors::sanitize_error_message(text);
  if (util::is_valid_utf8(text)) FUZZ_CHECK(util::is_valid_utf8(shown));

  const std::string inserted = text_input::remove_control_characters(text);
  FUZZ_CHECK(inserted.size() <= text.size());
  // A second pass must find nothing left to remove.
  FUZZ_CHECK(text_input::remove_control_characters(inserted) == inserted);
  for (const char32_t c : util::code_points(inserted)) {
    FUZZ_CHECK(!util::is_control(c) || c == U'\n' || c == U'\t');
    // These two ranges hold bidirectional controls, which change the order in which text is shown.
    FUZZ_CHECK((c < U'\u202A' || c > U'\u202E') && (c < U'\u2066' || c > U'\u2069'));
  }
}
