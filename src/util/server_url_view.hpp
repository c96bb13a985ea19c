#pragma once

#include <boost/url/url_view.hpp>
#include <optional>
#include <string_view>

namespace talvora::util {

/// The absolute URL, or none; also none where Boost.URL and the HTTP library would see another
/// host.
std::optional<boost::urls::url_view> parse_server_url(std::string_view url);

}  // namespace talvora::util
