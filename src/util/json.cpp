#include "util/json.hpp"

#include "util/json_record.hpp"

namespace talvora::json {

constexpr auto kReplace = Json::error_handler_t::replace;

Result<Json> parse(std::string_view text) { return read<Json>(text); }

std::optional<std::string> string_member(const Json& value, std::string_view key) {
  const auto member = value.find(key);
  if (member == value.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

std::string compact(const Json& value) { return value.dump(-1, ' ', false, kReplace); }
std::string compact(const OrderedJson& value) { return value.dump(-1, ' ', false, kReplace); }
std::string pretty(const OrderedJson& value) { return value.dump(2, ' ', false, kReplace); }

}  // namespace talvora::json
