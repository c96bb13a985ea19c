#include "fuzz.hpp"
#include "platform/global_shortcut/accelerator.hpp"
#include "shortcut_binding/shortcut_binding.hpp"

using namespace talvora;

FUZZ_TARGET(text) {
  std::ignore = shortcut_binding::combines_fn(text);
  std::ignore = shortcut_binding::ShortcutBinding::parse(text);
  // describe() names the combination for log lines only, so it need not read back the same.
  if (const auto accelerator = global_shortcut::Accelerator::parse(text)) {
    std::ignore = accelerator->describe();
  }
}
