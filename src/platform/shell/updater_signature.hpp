#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace talvora::shell {

/// Checks a minisign signature of `data`. Both keys and signatures come as the base64 form of
/// their minisign files. Either signing form counts: Ed25519 over the data itself, or over its
/// BLAKE2b-512 hash. The key ids must match, and so must the signature over the trusted comment.
Result<> verify_minisign(std::string_view data, std::string_view signature_base64,
                         std::string_view public_key_base64);

}  // namespace talvora::shell
