#include "url_matching/url_matching.hpp"

#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::url_matching {

std::string clean_url(std::string_view url) {
  auto text = util::to_lower(url);
  for (const auto* noise : {"https://", "http://", "www."}) {
    text = util::replace_all(text, noise, "");
  }
  while (text.ends_with('/')) text.pop_back();
  return std::string(util::trim(text));
}

}  // namespace talvora::url_matching
