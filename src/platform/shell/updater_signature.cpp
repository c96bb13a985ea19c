/*
 * Checks minisign signatures with libsodium. Both public functions go through read_verified, which
 * starts the library, decodes the key and the signature, compares their ids and proves the trusted
 * comment. verified_trusted_comment stops there, while verify_minisign goes on to check the data
 * itself with the same key. Failures come back as a Result with a message, and parsing checks
 * sizes before it copies bytes into fixed arrays.
 */
#include "platform/shell/updater_signature.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/text.hpp"

namespace talvora::shell {
namespace {

// Key and signature blobs share one layout: 2 algorithm letters, this id, then the payload. That
// makes 2 + 8 + 32 = 42 bytes for a key and 2 + 8 + 64 = 74 for a signature.
constexpr std::size_t kKeyIdBytes = 8;

Result<std::string> from_base64(std::string_view text, std::string_view what) {
  // Decoded bytes never outnumber the base64 characters, so the text's size is room enough; the
  // string is cut to the real length afterwards.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  // Blanks and line ends are skipped. With no end pointer asked for, libsodium fails on trailing
  // characters that it cannot decode, instead of stopping quietly before them.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return fail("the {} is not valid base64", std::string(what));
  }
  bytes.resize(length);
  return bytes;
}

/// The lines of a minisign file, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::string_view line : util::split(text, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Empty lines are dropped, so a final line end does not upset the exact line counts that the
    // readers demand. The views point into the given text, which must outlive them.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The id only tells keys apart; `key` is what signatures are checked with.
struct PublicKey {
  std::array<unsigned char, kKeyIdBytes> id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

// `signature` covers the data, or its hash when `prehashed` is set. `global_signature` covers
// `signature` followed by `trusted_comment`, which ties the comment to this one signature.
struct Signature {
  bool prehashed = false;
  std::array<unsigned char, kKeyIdBytes> key_id{};
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_signature{};
};

// Moves the first N bytes out of the view. Nothing here checks the length, so callers must make
// sure beforehand that N bytes are left.
template <std::size_t N>
void take(std::array<unsigned char, N>& into, std::string_view& from) {
  std::memcpy(into.data(), from.data(), N);
  from.remove_prefix(N);
}

// There are two layers of base64: the outer one wraps the whole key file, the inner one is the
// file's last line.
Result<PublicKey> read_public_key(std::string_view base64) {
  const auto file = from_base64(base64, "public key");
  if (!file) return std::unexpected(file.error());
  const auto lines = lines_of(*file);
  // The line count is only checked below, and back() on an empty vector would be undefined.
  const auto line = from_base64(lines.empty() ? "" : lines.back(), "public key");
  if (!line) return std::unexpected(line.error());
  std::string_view bytes = *line;
  if (lines.size() != 2 || bytes.size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES ||
      !bytes.starts_with("Ed")) {
    return fail("the public key is not a minisign key");
  }
  bytes.remove_prefix(2);
  PublicKey key;
  take(key.id, bytes);
  take(key.key, bytes);
  return key;
}

// The file has four lines: a comment that is ignored, the signature blob, the trusted comment and
// the global signature.
Result<Signature> read_signature(std::string_view base64) {
  const auto file = from_base64(base64, "signature");
  if (!file) return std::unexpected(file.error());
  const auto lines = lines_of(*file);
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (lines.size() != 4 || !lines[2].starts_with(kTrusted)) {
    return fail("the signature is not a minisign signature");
  }
  const auto main = from_base64(lines[1], "signature");
  const auto global = from_base64(lines[3], "signature");
  if (!main || !global) return std::unexpected(main ? global.error() : main.error());
  std::string_view bytes = *main;
  if (bytes.size() != 2 + kKeyIdBytes + crypto_sign_BYTES || global->size() != crypto_sign_BYTES) {
    return fail("the signature is not a minisign signature");
  }
  Signature signature;
  // The case of the second letter tells the forms apart: "ED" signs a hash of the data, "Ed" the
  // data itself.
  if (bytes.starts_with("ED")) {
    signature.prehashed = true;
  } else if (!bytes.starts_with("Ed")) {
    return fail("the signature uses an unknown algorithm");
  }
  bytes.remove_prefix(2);
  take(signature.key_id, bytes);
  take(signature.signature, bytes);
  // This copies the text, as the line is a view into `file`, which ends with this function.
  signature.trusted_comment = lines[2].substr(kTrusted.size());
  std::string_view global_bytes = *global;
  take(signature.global_signature, global_bytes);
  return signature;
}

bool verifies(const unsigned char* signature, std::string_view message, const PublicKey& key) {
  return crypto_sign_verify_detached(signature,
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.key.data()) == 0;
}

// Bytes 01 02 03 04 05 06 07 08 come out as "0807060504030201".
std::string hex_of_id(const std::array<unsigned char, kKeyIdBytes>& id) {
  // minisign prints the id as a little-endian number.
  std::string text;
  for (auto byte = id.rbegin(); byte != id.rend(); ++byte) text += fmt::format("{:02X}", *byte);
  return text;
}

struct Verified {
  PublicKey key;
  Signature signature;
};

/// The key and the signature, once the ids match and the signature over the trusted comment
/// holds: what the comment says is the key holder's word, whatever the data turns out to be.
Result<Verified> read_verified(std::string_view signature_base64,
                               std::string_view public_key_base64) {
  // A repeated call returns 1, not an error, so each check may start the library again.
  if (sodium_init() < 0) return fail("the signature library did not start");
  auto key = read_public_key(public_key_base64);
  if (!key) return std::unexpected(key.error());
  auto signature = read_signature(signature_base64);
  if (!signature) return std::unexpected(signature.error());
  // Equal ids prove nothing by themselves; this check gives a clearer message than a failed
  // verification would.
  if (signature->key_id != key->id) {
    return fail("the package was signed with key {}, not with {}", hex_of_id(signature->key_id),
                hex_of_id(key->id));
  }
  // The signed message is the 64 raw signature bytes and then the comment without its "trusted
  // comment: " prefix. Any other order or an added prefix makes a genuine signature fail.
  std::string global(reinterpret_cast<const char*>(signature->signature.data()),
                     signature->signature.size());
  global += signature->trusted_comment;
  if (!verifies(signature->global_signature.data(), global, *key)) {
    return fail("the signature's trusted comment does not match its signature");
  }
  return Verified{*key, std::move(*signature)};
}

}  // namespace

Result<std::string> verified_trusted_comment(std::string_view signature_base64,
                                             std::string_view public_key_base64) {
  auto verified = read_verified(signature_base64, public_key_base64);
  if (!verified) return std::unexpected(verified.error());
  // A member of a local is not moved by itself on return, hence the explicit move.
  return std::move(verified->signature.trusted_comment);
}

Result<> verify_minisign(std::string_view data, std::string_view signature_base64,
                         std::string_view public_key_base64) {
  const auto verified = read_verified(signature_base64, public_key_base64);
  if (!verified) return std::unexpected(verified.error());
  const Signature& signature = verified->signature;

  // Declared outside the branch because `signed_data` may point into it until the check below. The
  // longest hash, 64 bytes without a key, is the BLAKE2b-512 that the prehashed form signs.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  std::string_view signed_data = data;
  if (signature.prehashed) {
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    signed_data = {reinterpret_cast<const char*>(hash.data()), hash.size()};
  }
  if (!verifies(signature.signature.data(), signed_data, verified->key)) {
    return fail("the package does not match its signature");
  }
  return {};
}

}  // namespace talvora::shell
