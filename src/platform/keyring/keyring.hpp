#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace talvora::keyring {

/// One secret in the desktop's Secret Service.
///
/// A call blocks, but never beyond the time limit, even when an unlock prompt is still open. A
/// keyring that stays locked is an error, not a missing secret.
class Entry {
 public:
  static constexpr std::chrono::seconds kTimeLimit{10};

  Entry(std::string service, std::string user, std::chrono::milliseconds time_limit = kTimeLimit);

  /// None when no secret is stored.
  Result<std::optional<std::string>> get_secret() const;
  Result<> set_secret(std::string secret) const;
  /// False when no secret was stored.
  Result<bool> delete_secret() const;

 private:
  template <class Call>
  auto within_time_limit(Call call) const;

  std::string service_;
  std::string user_;
  std::chrono::milliseconds time_limit_;
};

}  // namespace talvora::keyring
