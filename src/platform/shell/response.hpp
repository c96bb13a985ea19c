#pragma once

#include <optional>
#include <string>

namespace talvora::shell {

/// The answer to a web view's request under one of the shell's own schemes.
struct Response {
  std::string content_type;
  std::string body;
  std::optional<std::string> content_security_policy;
};

}  // namespace talvora::shell
