#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/mutex.hpp"
#include "runtime/task.hpp"
#include "util/result.hpp"

namespace talvora::api_client::http {

struct Request {
  std::string method;
  std::string url;
  std::optional<std::string> bearer_token;
  std::optional<std::string> json_body;
  /// For the whole transfer, connecting included.
  std::chrono::milliseconds time_limit;
  /// Ends the transfer as soon as the headers have arrived.
  bool skip_body = false;
};

struct Response {
  int status = 0;
  std::string content_type;
  /// The bytes as they came, or why they did not all come.
  Result<std::string> body;

  bool is_success() const { return status >= 200 && status <= 299; }
  /// "404 Not Found"
  std::string status_line() const;
  /// The body in UTF-8, decoded from the character set that the answer declares.
  Result<std::string> text() const;
};

/// An HTTP(S) client for any number of tasks at once. It verifies the server's certificate and
/// follows no redirect, so a token reaches only the host that it is meant for.
class Client {
 public:
  Client();

  /// Fails when no answer came, or when the time limit passed.
  Task<Result<Response>> send(const Request& request);

 private:
  using Handle = std::unique_ptr<void, void (*)(void*)>;

  Handle take_handle();

  // libcurl cannot share connections between threads, but each handle keeps its own open. So a
  // transfer borrows the handle that was used last.
  runtime::Mutex<std::vector<Handle>> idle_handles_;
};

}  // namespace talvora::api_client::http
