#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "support/certificate.hpp"
#include "support/local_server.hpp"

namespace talvora::test {

/// A minisign key pair of its own.
class SigningKey {
 public:
  SigningKey();

  /// The base64 form of the public-key file, as the updater's configuration holds it.
  std::string public_key() const;
  std::filesystem::path secret_key_file() const { return dir_ / "key"; }

 private:
  TempDir dir_;
};

/// An update feed over HTTPS on the `LocalServer`, with a certificate that only the process that
/// sets SSL_CERT_FILE to `certificate().path()` trusts.
class UpdateFeed {
 public:
  struct Offer {
    const SigningKey* signer = nullptr;  // Null: the feed's own key.
    bool legacy_signature = false;
    /// What the build is signed for; empty: this machine's target.
    std::string target;
    /// Changes the package after it was signed.
    std::function<void(std::string& package)> tamper;
    /// Changes the feed's record.
    std::function<void(Json& record)> edit;
    /// The package is held back until `release`.
    bool stall = false;
  };

  UpdateFeed();

  /// With "{{target}}" and "{{arch}}" in it.
  std::string endpoint() const;
  const SigningKey& key() const { return key_; }
  const Certificate& certificate() const { return certificate_; }
  LocalServer& server() { return server_; }

  /// Signs `build` with tools/release/sign-release and offers it as `version`, in place of any
  /// earlier offer. Answers the feed's record.
  Json offer(const std::string& version, const std::filesystem::path& build, const Offer& how);
  Json offer(const std::string& version, const std::filesystem::path& build) {
    return offer(version, build, Offer{});
  }
  /// Lets a held package go.
  void release() { server_.control("release"); }

 private:
  std::string url() const;

  TempDir dir_;
  SigningKey key_;
  Certificate certificate_;
  LocalServer server_;
  int offers_ = 0;
};

}  // namespace talvora::test
