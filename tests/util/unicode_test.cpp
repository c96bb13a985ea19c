/*
 * Checks trimming, counting, lower-casing and character classes on text outside ASCII and on
 * malformed UTF-8.
 */
#include "util/unicode.hpp"

#include <gmock/gmock.h>

namespace talvora::util {
namespace {

TEST(Unicode, TrimRemovesWhiteSpaceOnly) {
  EXPECT_EQ(trim("\u3000\u00A0\u0085\t a 中\n\u2028"), "a 中");
  EXPECT_EQ(trim(" \u3000 "), "");
  // Neither U+200B nor U+001F has the White_Space property, though both are invisible.
  EXPECT_EQ(trim("\u200Ba\x1F"), "\u200Ba\x1F");
}

TEST(Unicode, CountsCodePointsAndSurvivesMalformedText) {
  // The letter `e` and its combining accent count as two, the emoji as one.
  EXPECT_EQ(count_code_points("a中😀e\u0301"), 5u);
  // Two bytes of a three-byte character that is cut short give one replacement character, not two.
  EXPECT_EQ(code_points("a\xE4\xB8"), U"a\uFFFD");
  // These bytes would encode the surrogate U+D800, which UTF-8 forbids.
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));
  EXPECT_EQ(to_lower("A\xFF"), "a\xFF");
}

TEST(Unicode, LowerCasesInFullAndInTheRootLocale) {
  // The last sigma of the word takes its final form `ς`, and `İ` grows into two code points.
  EXPECT_EQ(to_lower("TITLE İ ΟΔΟΣ"), "title i\u0307 οδος");
  EXPECT_EQ(to_lower(""), "");
}

TEST(Unicode, PropertiesReachBeyondAscii) {
  EXPECT_TRUE(is_alphabetic(U'中') && is_alphabetic(U'\u0345'));
  EXPECT_TRUE(is_numeric(U'٣') && is_numeric(U'Ⅷ') && is_numeric(U'½'));
  // `三` means three but is classed as a letter.
  EXPECT_FALSE(is_alphabetic(U'_') || is_numeric(U'三'));
  EXPECT_TRUE(is_control(U'\u009F') && !is_control(U'\u200B'));
}

}  // namespace
}  // namespace talvora::util
