#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace talvora::test {

struct HttpAnswer {
  /// 0 when no answer came.
  long status = 0;
  std::string body;
  /// Why no answer came.
  std::string failure;
};

/// A port on the loopback that nothing listens on at the moment.
int free_port();

/// One plain request to a test server. `body`, when there is one, is sent as JSON.
HttpAnswer http_request(const std::string& method, const std::string& url,
                        const std::optional<std::string>& body = std::nullopt,
                        std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace talvora::test
