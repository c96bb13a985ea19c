/*
 * Gives tests a loopback port for a server and a blocking libcurl request to reach it. Each
 * request builds its own curl handle, collects the body through `append` and puts transport errors
 * into the answer instead of throwing, so callers must look at `failure` or `status`.
 */
#include "support/http.hpp"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

#include "support/wait.hpp"
#include "util/file_descriptor.hpp"

namespace talvora::test {
namespace {

// libcurl always passes 1 as the unnamed size, so `count` is the length in bytes; returning a
// smaller number would abort the transfer.
std::size_t append(char* bytes, std::size_t, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(bytes, count);
  return count;
}

}  // namespace

int free_port() {
  const util::FileDescriptor probe(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  // Port 0 lets the kernel choose and getsockname reads back its choice; the probe closes on
  // return, which frees the port for the caller.
  if (bind(probe.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port: " + util::errno_text());
  }
  return ntohs(address.sin_port);
}

HttpAnswer http_request(const std::string& method, const std::string& url,
                        const std::optional<std::string>& body, std::chrono::seconds limit) {
  const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  const std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
  HttpAnswer answer;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(limit.count() * kSlowdown));
  // Tests give the servers throwaway certificates.
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 0L);
  if (body) {
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // libcurl keeps this pointer without copying the text, so `body` must outlive the transfer.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body->c_str());
  }
  if (const CURLcode code = curl_easy_perform(curl.get()); code != CURLE_OK) {
    answer.failure = curl_easy_strerror(code);
  }
  // Stays 0 if no response came; a transfer cut off after its headers leaves both a status and a
  // failure.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace talvora::test
