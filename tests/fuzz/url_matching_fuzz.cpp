#include "fuzz.hpp"
#include "power_mode/power_mode_config.hpp"
#include "url_matching/url_matching.hpp"
#include "util/unicode.hpp"

using namespace talvora;

FUZZ_TARGET(text) {
  // The first line is a pattern of a Space, the rest the address of the focused page.
  const std::size_t newline = text.find('\n');
  const std::string_view pattern = text.substr(0, newline);
  const std::string_view url = newline == std::string_view::npos ? "" : text.substr(newline + 1);

  if (util::is_valid_utf8(url)) FUZZ_CHECK(util::is_valid_utf8(url_matching::clean_url(url)));

  power_mode::PowerModeConfig config;
  config.url_configs.push_back({.id = "fuzz", .url = std::string(pattern)});
  std::ignore = config.matches_url(url);
}
