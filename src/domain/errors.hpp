#pragma once

#include <string>
#include <string_view>

namespace talvora::errors {

/// Makes an internal or server error text fit for the user: hides paths, credentials and database
/// details, translates common network failures, and replaces dumps by a generic message.
std::string sanitize_error_message(std::string_view text);

}  // namespace talvora::errors
