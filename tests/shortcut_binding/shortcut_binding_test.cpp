/*
 * Feeds shortcut texts to the parser and compares a one-word summary of each result, so that no
 * binding, the Fn key and a combination stay distinct.
 */
#include "shortcut_binding/shortcut_binding.hpp"

#include <gmock/gmock.h>

namespace talvora::shortcut_binding {
namespace {

std::string parsed(std::string_view text) {
  const auto binding = ShortcutBinding::parse(text);
  if (!binding) return "<none>";
  const auto* combination = std::get_if<ShortcutBinding::Combination>(&binding->keys);
  return combination ? combination->accelerator : "<Fn>";
}

TEST(ShortcutBinding, TellsNoShortcutTheFnKeyAndCombinationsApart) {
  // U+3000 is the ideographic space, so that text counts as blank. Case matters: "fn+K" is kept
  // whole, while "Control+ Fn +K" loses its Fn.
  const std::pair<const char*, const char*> cases[] = {
      {"", "<none>"},
      {" \u3000", "<none>"},
      {" Fn ", "<Fn>"},
      {"Fn+Fn", "<none>"},
      {"Fn+", "<none>"},
      {" Control + K ", "Control + K"},
      {"Control+ Fn +K", "Control+K"},
      {"fn+K", "fn+K"},
      {"Control++", "Control++"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parsed(text), expected) << text;
}

}  // namespace
}  // namespace talvora::shortcut_binding
