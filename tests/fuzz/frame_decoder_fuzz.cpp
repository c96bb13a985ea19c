#include <span>

#include "fuzz.hpp"
#include "protocol/binary_message.hpp"

using talvora::protocol::BinaryMessage;

FUZZ_TARGET(text) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const auto message = BinaryMessage::from_bytes(bytes);
  if (!message) return;
  FUZZ_CHECK(message->payload.size() <= BinaryMessage::kMaxPayloadSize);
  // What was read writes back as the bytes it came from, less anything after the payload.
  const auto written = message->to_bytes();
  FUZZ_CHECK(written.size() <= bytes.size());
  FUZZ_CHECK(std::equal(written.begin(), written.end(), bytes.begin()));
}
