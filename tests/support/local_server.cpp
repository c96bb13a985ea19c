#include "support/local_server.hpp"

#include <curl/curl.h>

#include <algorithm>

namespace talvora::test {
namespace {

Argv server_command(Argv options) {
  options.insert(options.begin(), TALVORA_SOURCE_DIR "/tools/local-server/serve");
  return options;
}

std::size_t append(char* bytes, std::size_t, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(bytes, count);
  return count;
}

}  // namespace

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
  const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string answer;
  curl_easy_setopt(curl.get(), CURLOPT_URL, (url_ + "/control/" + route).c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  // Tests give the server throwaway certificates.
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 0L);
  if (body) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body);

  const CURLcode code = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    throw std::runtime_error(fmt::format("control route {} failed ({}, status {}): {}{}", route,
                                         curl_easy_strerror(code), status, answer,
                                         process_.errors()));
  }
  return Json::parse(answer);
}

}  // namespace talvora::test
