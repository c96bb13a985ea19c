#pragma once

#include <string>
#include <string_view>

#include "util/json.hpp"

namespace talvora::protocol {

/// A text message, in either direction.
struct JsonMessage {
  std::string type;
  /// Null when the message carries nothing.
  Json data;

  /// One compact line: "type", then "data" with its keys sorted at every depth.
  std::string to_json() const;
  static Result<JsonMessage> from_json(std::string_view text);
};

}  // namespace talvora::protocol
