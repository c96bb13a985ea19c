#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talvora::pack_assets {

/// By the file's extension.
std::string_view content_type(const std::filesystem::path& file);

std::string compress(std::string_view bytes);

/// The source that admits `script` in a content security policy.
std::string script_hash(std::string_view script);

/// The hashes of the scripts that are written out in `document`.
std::vector<std::string> inline_script_hashes(std::string_view document);

/// Gives each style element the attribute that the shell turns into a nonce on every load.
std::string with_style_nonce_placeholders(std::string document);

}  // namespace talvora::pack_assets
