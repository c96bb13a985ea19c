#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace talvora::shell {

// Both keys and signatures come as the base64 form of their minisign files.

/// The signature's trusted comment, once the key ids match and the signature over the comment
/// holds. It needs no data, so it can be checked before the data is fetched.
Result<std::string> verified_trusted_comment(std::string_view signature_base64,
                                             std::string_view public_key_base64);

/// Checks a minisign signature of `data`, trusted comment included. Either signing form counts:
/// Ed25519 over the data itself, or over its BLAKE2b-512 hash.
Result<> verify_minisign(std::string_view data, std::string_view signature_base64,
                         std::string_view public_key_base64);

}  // namespace talvora::shell
