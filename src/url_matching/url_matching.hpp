#pragma once

#include <string>
#include <string_view>

namespace talvora::url_matching {

/// The form in which addresses are compared: lower case, without "http://", "https://", "www.",
/// final slashes and surrounding white space.
std::string clean_url(std::string_view url);

}  // namespace talvora::url_matching
