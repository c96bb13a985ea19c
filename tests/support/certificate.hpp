#pragma once

#include <string>

#include "support/child.hpp"

namespace talvora::test {

/// A self-signed certificate for the name "localhost". SSL_CERT_FILE makes a client trust it.
class Certificate {
 public:
  Certificate() {
    run({"openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=test", "-addext",
         "subjectAltName=DNS:localhost", "-keyout", key_path(), "-out", path()});
  }

  std::string path() const { return dir_ / "certificate.pem"; }
  /// The options with which a `LocalServer` presents it.
  Argv server_options() const { return {"--tls-cert", path(), "--tls-key", key_path()}; }

 private:
  std::string key_path() const { return dir_ / "key.pem"; }

  TempDir dir_;
};

}  // namespace talvora::test
