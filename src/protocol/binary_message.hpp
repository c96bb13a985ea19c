#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace talvora::protocol {

using Bytes = std::vector<std::uint8_t>;

/// The type byte of a binary frame. The client only ever sends `AudioChunk`.
enum class MessageType : std::uint8_t {
  AudioChunk = 1,
  Ping = 2,
  Pong = 3,
  Transcript = 4,
  AiStream = 5,
  AiComplete = 6,
  Error = 255,
};

/// The name of the enumerator; empty for a value that is not a type.
std::string_view name_of(MessageType type);

struct TooShort {
  std::size_t length;
  bool operator==(const TooShort&) const = default;
};
struct TooLarge {
  std::size_t declared_length;
  bool operator==(const TooLarge&) const = default;
};
struct UnknownType {
  std::uint8_t type_byte;
  bool operator==(const UnknownType&) const = default;
};
struct Truncated {
  std::size_t expected_length;
  std::size_t length;
  bool operator==(const Truncated&) const = default;
};

/// Why some bytes are not a frame.
using BinaryMessageError = std::variant<TooShort, TooLarge, UnknownType, Truncated>;

/// A binary frame. On the wire, big-endian: the type (1 byte), the sequence number (4), the
/// timestamp (4), the payload's length (3), the payload.
struct BinaryMessage {
  static constexpr std::size_t kHeaderSize = 12;
  /// Senders must keep to this; readers refuse more.
  static constexpr std::size_t kMaxPayloadSize = 1 << 20;

  MessageType message_type;
  std::uint32_t sequence;
  /// The sender's Unix time in seconds.
  std::uint32_t timestamp;
  Bytes payload;

  Bytes to_bytes() const;
  /// Bytes after the declared payload are ignored.
  static std::expected<BinaryMessage, BinaryMessageError> from_bytes(
      std::span<const std::uint8_t> bytes);

  bool operator==(const BinaryMessage&) const = default;
};

}  // namespace talvora::protocol
