#pragma once

#include <string>

#include "support/child.hpp"
#include "util/json.hpp"

namespace talvora::test {

/// tools/local-server on a free port. Its README describes the control routes.
class LocalServer {
 public:
  /// `options` go to the server's command line.
  explicit LocalServer(const Argv& options = {});

  /// "http://127.0.0.1:<port>", or https with a certificate.
  const std::string& url() const { return url_; }

  /// POSTs to "/control/<route>".
  Json control(const std::string& route, const Json& body = Json::object()) const;
  /// GETs "/control/<route>".
  Json query(const std::string& route) const;

 private:
  Json request(const std::string& route, const char* body) const;

  Child process_;
  std::string url_;
};

}  // namespace talvora::test
