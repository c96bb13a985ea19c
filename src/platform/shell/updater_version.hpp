#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace talvora::shell {

/// "MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD]", ordered by the precedence rules of semantic versions:
/// a pre-release comes before its release, and build metadata does not count.
struct SemanticVersion {
  unsigned long long major = 0;
  unsigned long long minor = 0;
  unsigned long long patch = 0;
  std::vector<std::string> pre_release;

  /// A leading "v" is allowed, as release tags often carry one.
  static Result<SemanticVersion> parse(std::string_view text);

  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

}  // namespace talvora::shell
