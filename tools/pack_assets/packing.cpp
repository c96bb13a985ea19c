/*
 * Prepares web assets for packing: it picks a content type, compresses bytes with Brotli, hashes
 * the inline scripts of a document in the form a content security policy expects and marks its
 * style elements with a nonce placeholder. The functions share no state that changes. Compression
 * that fails and a script element that is not closed are reported by throwing.
 */
#include "packing.hpp"

#include <brotli/encode.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <map>
#include <stdexcept>

#include "platform/shell/asset_table.hpp"

namespace talvora::pack_assets {
namespace {

const unsigned char* as_bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string_view content_type(const std::filesystem::path& file) {
  static const std::map<std::string, std::string_view> types{
      {".css", "text/css"},          {".html", "text/html"},   {".ico", "image/vnd.microsoft.icon"},
      {".js", "text/javascript"},    {".png", "image/png"},    {".svg", "image/svg+xml"},
      {".json", "application/json"}, {".woff2", "font/woff2"},
  };
  // The extension must match exactly, so `.CSS` or a name without an extension gets the generic
  // type.
  const auto found = types.find(file.extension());
  return found == types.end() ? "application/octet-stream" : found->second;
}

std::string compress(std::string_view bytes) {
  std::string packed(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  // Holds the room available when the encoder is called and the length really used when it
  // returns. The buffer starts at Brotli's upper bound and is cut down to that length.
  std::size_t size = packed.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), as_bytes(bytes), &size,
                             reinterpret_cast<std::uint8_t*>(packed.data()))) {
    throw std::runtime_error("compression failed");
  }
  packed.resize(size);
  return packed;
}

std::string script_hash(std::string_view script) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(as_bytes(script), script.size(), digest);
  // The 32 bytes of the digest become 44 characters, and the encoder adds a NUL, so 45 of these 64
  // bytes are used. The NUL is what lets the result be formatted as a C string.
  unsigned char base64[2 * sizeof digest];
  EVP_EncodeBlock(base64, digest, sizeof digest);
  return fmt::format("'sha256-{}'", reinterpret_cast<const char*>(base64));
}

std::vector<std::string> inline_script_hashes(std::string_view document) {
  std::vector<std::string> hashes;
  for (auto tag = document.find("<script"); tag != document.npos;) {
    const auto end = document.find("</script>", tag);
    if (end == document.npos) throw std::runtime_error("a script element is not closed");
    // A `>` is sure to be found, since the closing tag has one. For `<script src="a.js"></script>`
    // the two positions are equal, so an element without a body adds no hash.
    const auto begin = document.find('>', tag) + 1;
    if (begin < end) hashes.push_back(script_hash(document.substr(begin, end - begin)));
    // Going on from the closing tag keeps a `<script` inside the body from being taken for another
    // element.
    tag = document.find("<script", end);
  }
  return hashes;
}

std::string with_style_nonce_placeholders(std::string document) {
  constexpr std::string_view kTag = "<style";
  const auto attribute = fmt::format(R"( nonce="{}")", shell::kStyleNoncePlaceholder);
  // After the insertion `at` still points to the same tag, so the search resumes one character
  // later; from `at` itself it would find that tag for ever.
  for (auto at = document.find(kTag); at != document.npos; at = document.find(kTag, at + 1)) {
    document.insert(at + kTag.size(), attribute);
  }
  return document;
}

}  // namespace talvora::pack_assets
