/*
 * Builds the WebKit context and answers the page's requests for the "app" and "asset" schemes.
 * register_scheme hands each URI to a handler that returns a Result; finish turns a response into
 * WebKit's form, and refuse turns an error into a failed load. Handlers stay registered after
 * create_web_context returns, so what they capture has to last as long.
 */
#include "platform/shell/web_context.hpp"

#include <functional>

#include "log/log.hpp"
#include "platform/shell/asset_scope.hpp"
#include "platform/shell/embedded_assets.hpp"

namespace talvora::shell {
namespace {

using SchemeHandler = std::function<Result<Response>(std::string_view uri)>;

void finish(WebKitURISchemeRequest* request, const Response& response) {
  const auto& body = response.body;
  // g_bytes_new copies the body, so WebKit can go on reading the stream after `response` is gone.
  const Owned<GBytes, g_bytes_unref> bytes(g_bytes_new(body.data(), body.size()));
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const Owned<WebKitURISchemeResponse> answer(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());

  // Not wrapped in an owner, because webkit_uri_scheme_response_set_http_headers takes the headers
  // over; freeing them here as well would be a double free.
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  if (const auto& policy = response.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// The page sees a failed load rather than an HTTP status. The error code is "not found" whatever
// the reason, and the reason itself goes to the log.
void refuse(WebKitURISchemeRequest* request, const std::string& reason) {
  log::warn("Refused a request of the page: {}", reason);
  const Owned<GError, g_error_free> error(
      g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, reason.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void register_scheme(WebKitWebContext* web, const char* scheme, SchemeHandler handler) {
  // WebKit takes a plain function pointer, so this lambda captures nothing and finds its handler
  // through `data`.
  const auto on_request = [](WebKitURISchemeRequest* request, gpointer data) {
    const auto& serve = *static_cast<SchemeHandler*>(data);
    const auto response = serve(webkit_uri_scheme_request_get_uri(request));
    response ? finish(request, *response) : refuse(request, response.error());
  };
  // The handler moves to the heap because requests come long after this call. WebKit runs the last
  // function to delete it when it no longer needs it.
  webkit_web_context_register_uri_scheme(
      web, scheme, on_request, new SchemeHandler(std::move(handler)),
      [](gpointer data) { delete static_cast<SchemeHandler*>(data); });
  // Only a secure context has the microphone, the clipboard and random UUIDs.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(web), scheme);
}

/// WebKit looks at one locale variable only, and would tell the page that its language is "C".
void adopt_desktop_languages(WebKitWebContext* web) {
  // Holds GLib's own pointers without copying the names; they are used before this function
  // returns.
  std::vector<const char*> languages;
  for (auto* name = g_get_language_names(); *name; ++name) {
    const std::string_view locale = *name;
    // GLib lists variants of each locale and ends with "C". From "de_DE.UTF-8", "de_DE",
    // "de.UTF-8", "de" and "C", only "de_DE" and "de" remain, still in order of preference.
    if (locale != "C" && locale != "POSIX" && locale.find_first_of(".@") == locale.npos) {
      languages.push_back(*name);
    }
  }
  if (languages.empty()) languages.push_back("en_US");
  // WebKit finds the end of the array by this null.
  languages.push_back(nullptr);
  webkit_web_context_set_preferred_languages(web, languages.data());
}

}  // namespace

Owned<WebKitWebContext> create_web_context(const Context& context,
                                           const std::filesystem::path& data_dir) {
  // An absolute path keeps the storage in one place even if the working directory changes later.
  const auto data = std::filesystem::absolute(data_dir);
  const Owned<WebKitWebsiteDataManager> storage(
      webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                      (data / "cache").c_str(), nullptr));
  // The new context takes its own reference to the storage, so the local one may be released on
  // return.
  Owned<WebKitWebContext> web(webkit_web_context_new_with_website_data_manager(storage.get()));
  // One embedded page has no use for a browser's caches.
  webkit_web_context_set_cache_model(web.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  adopt_desktop_languages(web.get());

  // `context` is captured by reference and read at each request.
  register_scheme(web.get(), "app", [&context](std::string_view uri) {
    return serve_embedded_asset(context.assets, context.content_security_policy, uri);
  });
  // The handler keeps a copy of the scope, since this local one ends with the function.
  const AssetScope scope(context.asset_scope, g_get_home_dir());
  register_scheme(web.get(), "asset", [scope](std::string_view uri) { return scope.serve(uri); });
  return web;
}

}  // namespace talvora::shell
