/*
 * Starts the server as a child process, takes its port from its first line of output and sends
 * control requests to that port over HTTP.
 */
#include "support/local_server.hpp"

#include "support/http.hpp"

#include <algorithm>

namespace talvora::test {
namespace {

Argv server_command(Argv options) {
  options.insert(options.begin(), TALVORA_SOURCE_DIR "/tools/local-server/serve");
  return options;
}

}  // namespace

// `process_` is declared before `url_`, so the server has been started when its first line is
// read. `--tls-cert` must be an argument by itself to select https.
LocalServer::LocalServer(const Argv& options)
    : process_(server_command(options)),
      url_(fmt::format("{}://127.0.0.1:{}",
                       std::ranges::count(options, "--tls-cert") ? "https" : "http",
                       process_.first_line())) {}

Json LocalServer::control(const std::string& route, const Json& body) const {
  return request(route, json::compact(body).c_str());
}

Json LocalServer::query(const std::string& route) const { return request(route, nullptr); }

Json LocalServer::request(const std::string& route, const char* body) const {
  const auto answer = http_request(body ? "POST" : "GET", url_ + "/control/" + route,
                                   body ? std::optional<std::string>(body) : std::nullopt);
  // Status 0, when no answer came, throws too, and the server's error output goes into the
  // message.
  if (answer.status != 200) {
    throw std::runtime_error(fmt::format("control route {} failed ({}, status {}): {}{}", route,
                                         answer.failure, answer.status, answer.body,
                                         process_.errors()));
  }
  return Json::parse(answer.body);
}

}  // namespace talvora::test
