#include "platform/property_list/property_list.hpp"

#include <plist/plist.h>

#include <cstdint>

namespace talvora::property_list {
namespace {

plist_t member(plist_t node, const char* key) {
  return PLIST_IS_DICT(node) ? plist_dict_get_item(node, key) : nullptr;
}

std::optional<std::string> string_of(plist_t node) {
  if (!PLIST_IS_STRING(node)) return std::nullopt;
  const char* text = plist_get_string_ptr(node, nullptr);
  return text ? text : "";
}

}  // namespace

PropertyList::PropertyList(std::string_view bytes) {
  const auto size = static_cast<std::uint32_t>(bytes.size());
  plist_t root = nullptr;
  if (plist_is_binary(bytes.data(), size)) {
    plist_from_bin(bytes.data(), size, &root);
  } else {
    plist_from_xml(bytes.data(), size, &root);
  }
  root_.reset(root);
}

std::optional<std::string> PropertyList::text(const char* key) const {
  return string_of(member(root_.get(), key));
}

std::vector<std::string> PropertyList::texts(std::initializer_list<const char*> keys) const {
  plist_t node = root_.get();
  for (const char* key : keys) node = member(node, key);
  std::vector<std::string> texts;
  const auto size = PLIST_IS_ARRAY(node) ? plist_array_get_size(node) : 0;
  for (std::uint32_t i = 0; i < size; ++i) {
    if (auto text = string_of(plist_array_get_item(node, i))) texts.push_back(std::move(*text));
  }
  return texts;
}

void PropertyList::Free::operator()(void* node) const { plist_free(node); }

}  // namespace talvora::property_list
