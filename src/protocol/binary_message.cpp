#include "protocol/binary_message.hpp"

#include <algorithm>
#include <boost/endian/conversion.hpp>
#include <utility>

namespace talvora::protocol {
namespace {

namespace endian = boost::endian;

constexpr std::size_t kSequenceOffset = 1;
constexpr std::size_t kTimestampOffset = 5;
constexpr std::size_t kLengthOffset = 9;

}  // namespace

std::string_view name_of(MessageType type) {
  switch (type) {
    case MessageType::AudioChunk: return "AudioChunk";
    case MessageType::Ping: return "Ping";
    case MessageType::Pong: return "Pong";
    case MessageType::Transcript: return "Transcript";
    case MessageType::AiStream: return "AiStream";
    case MessageType::AiComplete: return "AiComplete";
    case MessageType::Error: return "Error";
  }
  return {};
}

Bytes BinaryMessage::to_bytes() const {
  Bytes bytes(kHeaderSize + payload.size());
  bytes[0] = std::to_underlying(message_type);
  endian::store_big_u32(&bytes[kSequenceOffset], sequence);
  endian::store_big_u32(&bytes[kTimestampOffset], timestamp);
  endian::store_big_u24(&bytes[kLengthOffset], payload.size());
  std::copy_n(payload.data(), payload.size(), bytes.data() + kHeaderSize);
  return bytes;
}

std::expected<BinaryMessage, BinaryMessageError> BinaryMessage::from_bytes(
    std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return std::unexpected(TooShort{bytes.size()});
  const auto type = MessageType(bytes[0]);
  if (name_of(type).empty()) return std::unexpected(UnknownType{bytes[0]});
  const std::size_t length = endian::load_big_u24(&bytes[kLengthOffset]);
  if (length > kMaxPayloadSize) return std::unexpected(TooLarge{length});
  if (bytes.size() < kHeaderSize + length) {
    return std::unexpected(Truncated{kHeaderSize + length, bytes.size()});
  }

  const auto payload = bytes.subspan(kHeaderSize, length);
  return BinaryMessage{.message_type = type,
                       .sequence = endian::load_big_u32(&bytes[kSequenceOffset]),
                       .timestamp = endian::load_big_u32(&bytes[kTimestampOffset]),
                       .payload = Bytes(payload.begin(), payload.end())};
}

}  // namespace talvora::protocol
