/*
 * Parses JSON text through the codec for `Json` and writes values as compact or indented text. A
 * long pretty list can be put together from separate texts: `pretty_element` indents each value by
 * one level, and `pretty_list` adds the brackets and commas around them.
 */
#include "util/json.hpp"

#include "util/json_record.hpp"

namespace talvora::json {

constexpr auto kReplace = Json::error_handler_t::replace;

Result<Json> parse(std::string_view text) { return read<Json>(text); }

std::optional<std::string> string_member(const Json& value, std::string_view key) {
  // `find` gives `end()` for a value that is not an object, so that case needs no test of its own.
  const auto member = value.find(key);
  if (member == value.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

std::string compact(const Json& value) { return value.dump(-1, ' ', false, kReplace); }
std::string compact(const OrderedJson& value) { return value.dump(-1, ' ', false, kReplace); }
void append_compact(std::string& text, const OrderedJson& value) {
  using nlohmann::detail::output_adapter;
  // This uses the library's internal `detail` namespace, whose interface may change with a library
  // update.
  nlohmann::detail::serializer<OrderedJson>(output_adapter<char, std::string>(text), ' ', kReplace)
      .dump(value, false, false, 0);
}

std::string pretty(const OrderedJson& value) { return value.dump(2, ' ', false, kReplace); }

std::string pretty_element(const OrderedJson& value) {
  const std::string text = pretty(value);
  std::string element = "  ";
  element.reserve(text.size() + text.size() / 8);
  // Strings are written with their line breaks escaped, so every raw one starts a line.
  for (const char c : text) {
    element += c;
    if (c == '\n') element += "  ";
  }
  return element;
}

std::string pretty_list(std::span<const std::string> elements) {
  if (elements.empty()) return "[]";
  // Three bytes for the brackets and the last line break, then two per element for ",\n". The
  // first needs no comma, so one byte is spare.
  std::size_t size = 3;
  for (const auto& element : elements) size += element.size() + 2;
  std::string text;
  text.reserve(size);
  text += '[';
  for (const auto& element : elements) {
    // A size of 1 means that only the bracket is there, so no comma is due yet.
    text += text.size() == 1 ? "\n" : ",\n";
    text += element;
  }
  text += "\n]";
  return text;
}

}  // namespace talvora::json
