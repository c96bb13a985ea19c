#include "protocol/json_message.hpp"

#include "util/json_record.hpp"

namespace talvora::protocol {
namespace {

/// `data` is optional, not defaulted: an object may leave it out, but the array form may not.
struct WireForm {
  std::string type;
  std::optional<Json> data;

  static constexpr auto json_record() {
    return json::record("JsonMessage", json::field("type", &WireForm::type),
                        json::field("data", &WireForm::data));
  }
};

}  // namespace

std::string JsonMessage::to_json() const {
  return json::compact(json::encode(WireForm{type, data}));
}

Result<JsonMessage> JsonMessage::from_json(std::string_view text) {
  auto wire = json::read<WireForm>(text);
  if (!wire) return fail(wire.error());
  return JsonMessage{std::move(wire->type), std::move(wire->data).value_or(nullptr)};
}

}  // namespace talvora::protocol
