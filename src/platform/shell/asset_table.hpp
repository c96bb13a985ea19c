#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

/// The embedded page, as tools/pack_assets writes it.
namespace talvora::shell {

/// Stand in a document where each load gets a fresh nonce.
inline constexpr std::string_view kScriptNoncePlaceholder = "__SHELL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__SHELL_STYLE_NONCE__";

struct Asset {
  /// With a leading "/".
  std::string_view path;
  std::string_view content_type;
  std::string_view brotli;
  /// Of the decompressed bytes.
  std::size_t size = 0;
  /// The policy sources that admit a document's inline scripts.
  std::vector<std::string_view> script_hashes;
};

struct AssetTable {
  std::vector<Asset> assets;
  /// The policy sources that admit the script files, in any document.
  std::vector<std::string_view> script_hashes;
};

}  // namespace talvora::shell
