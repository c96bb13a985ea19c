/*
 * Turns a request's address into a decompressed asset and, for an HTML document, a policy made for
 * that one response. The address is reduced to a path, the path is matched against the table, and
 * the bytes are unpacked before any placeholder in them can be replaced. An address outside the
 * application's root or damaged data ends in an error instead of a response.
 */
#include "platform/shell/embedded_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "log/log.hpp"
#include "platform/shell/content_policy.hpp"
#include "platform/shell/origin.hpp"

namespace talvora::shell {
namespace {

const Asset* find_asset(const AssetTable& table, const std::string& path) {
  const std::string entry_document = "/index.html";
  const std::string key = path.empty() ? entry_document : "/" + path;
  // The first match wins: "settings" tries "/settings", "/settings.html", "/settings/index.html"
  // and then "/index.html". Null therefore means that the table lacks even the entry document.
  for (const auto& candidate : {key, key + ".html", key + entry_document, entry_document}) {
    const auto found = std::ranges::find(table.assets, candidate, &Asset::path);
    if (found != table.assets.end()) return &*found;
    log::debug("Asset {} not found", candidate);
  }
  return nullptr;
}

Result<std::string> decompress(const Asset& asset) {
  // `asset.size` is the unpacked length: the decoder cannot grow this buffer, and fails if the
  // data needs more.
  std::string bytes(asset.size, '\0');
  std::size_t size = bytes.size();
  const auto outcome = BrotliDecoderDecompress(
      asset.brotli.size(), reinterpret_cast<const std::uint8_t*>(asset.brotli.data()), &size,
      reinterpret_cast<std::uint8_t*>(bytes.data()));
  if (outcome != BROTLI_DECODER_RESULT_SUCCESS) return fail("asset {} is damaged", asset.path);
  return bytes;
}

}  // namespace

Result<Response> serve_embedded_asset(const AssetTable& table, std::string_view policy,
                                      std::string_view uri) {
  const auto path = path_under(kAppRoot, uri);
  const Asset* asset = path ? find_asset(table, *path) : nullptr;
  if (!asset) return fail("no asset for {}", uri);
  auto bytes = decompress(*asset);
  if (!bytes) return fail(bytes.error());

  Response response{.content_type = std::string(asset->content_type), .body = std::move(*bytes)};
  // Tests the asset found, not the address, so an entry document served for an unknown path gets
  // its policy too.
  if (asset->path.ends_with(".html")) {
    ContentPolicy extended(policy);
    extended.insert_nonces(response.body, kScriptNoncePlaceholder, "script-src");
    for (const auto hash : table.script_hashes) extended.allow("script-src", hash);
    for (const auto hash : asset->script_hashes) extended.allow("script-src", hash);
    extended.insert_nonces(response.body, kStyleNoncePlaceholder, "style-src");
    response.content_security_policy = extended.text();
  }
  return response;
}

}  // namespace talvora::shell
