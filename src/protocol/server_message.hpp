#pragma once

#include <variant>

#include "protocol/binary_message.hpp"
#include "protocol/json_message.hpp"

namespace talvora::protocol {

/// A well-formed message from the speech server.
using ServerMessage = std::variant<JsonMessage, BinaryMessage>;

}  // namespace talvora::protocol
