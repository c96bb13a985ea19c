/*
 * Checks that a message that parses survives being written and parsed again with equal type and
 * data.
 */
#include "fuzz.hpp"
#include "protocol/json_message.hpp"

using talvora::protocol::JsonMessage;

FUZZ_TARGET(text) {
  const auto message = JsonMessage::from_json(text);
  if (!message) return;
  const auto again = JsonMessage::from_json(message->to_json());
  FUZZ_CHECK(again && again->type == message->type && again->data == message->data);
}
