/*
 * Checks `clean_url` against a table of inputs whose results depend on the order of its steps.
 */
#include "url_matching/url_matching.hpp"

#include <gtest/gtest.h>

namespace talvora::url_matching {
namespace {

TEST(CleanUrl, LowersThenRemovesSchemesThenSlashesThenWhiteSpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"HTTPS://WWW.Example.org:443/A%20b///", "example.org:443/a%20b"},
      {"ftp://awww.b.org/?u=http://www.c.org", "ftp://ab.org/?u=c.org"},
      {"\u3000example.org/ ", "example.org/"},
      {"ΟΔΟΣ/É", "οδος/é"},
      {"wwwww.w.", "www."},
      {"htthttps://p://", ""},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(clean_url(url), expected);
}

}  // namespace
}  // namespace talvora::url_matching
