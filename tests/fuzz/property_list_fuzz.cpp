/*
 * Parses arbitrary bytes and reads one text and one list by key, ignoring what comes back.
 */
#include "fuzz.hpp"
#include "platform/property_list/property_list.hpp"

using talvora::property_list::PropertyList;

FUZZ_TARGET(text) {
  const PropertyList list(text);
  std::ignore = list.text("CFBundleIdentifier");
  std::ignore = list.texts({"CFBundleIcons", "CFBundlePrimaryIcon", "CFBundleIconFiles"});
}
