/*
 * Table test for `Accelerator::parse`: each text goes in, and either `describe()` of the parsed
 * shortcut or the error text comes out, so accepted and refused inputs share one list.
 */
#include "platform/global_shortcut/accelerator.hpp"

#include <gmock/gmock.h>

namespace talvora::global_shortcut {
namespace {

TEST(Accelerator, ReadsWhatThePageProducesAndExplainsRefusals) {
  // A plus sign can be the key itself: `Control+Shift++` ends in one and gives `plus`. In
  // `Control++K` the key is `K`, so the empty piece between the two signs counts as a modifier and
  // is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"Control+Space", "Control+space"},
      {"Control+Shift+Alt+Command+K", "Control+Shift+Alt+Super+k"},
      {" super + ctrl + k ", "Control+Super+k"},
      {"F8", "F8"},
      {"Shift+F24", "Shift+F24"},
      {"Alt+7", "Alt+7"},
      {"Shift+!", "Shift+exclam"},
      {"Control+Shift++", "Control+Shift+plus"},
      {"Control+É", "Control+eacute"},
      {"Control+Ж", "Control+Cyrillic_zhe"},
      {"Control+ArrowUp", "Control+Up"},
      {"Alt+Enter", "Alt+Return"},
      {"Alt+Backspace", "Alt+BackSpace"},
      {"Alt+PageDown", "Alt+Next"},
      {"Control+Tab", "Control+Tab"},
      {"", R"(no key in "")"},
      {"Control+", R"(no key in "Control+")"},
      {"Control+Shift", R"(no key in "Control+Shift")"},
      {"Control++K", R"(unknown modifier "")"},
      {"K+J", R"(unknown modifier "K")"},
      {"fn+K", R"(unknown modifier "fn")"},
      {"Control+Unidentified", R"(unknown key "Unidentified")"},
  };
  for (const auto& [text, expected] : cases) {
    const auto parsed = Accelerator::parse(text);
    EXPECT_EQ(parsed ? parsed->describe() : parsed.error(), expected) << text;
  }
}

}  // namespace
}  // namespace talvora::global_shortcut
