#include "fuzz.hpp"
#include "platform/global_shortcut/accelerator.hpp"
#include "shortcut_binding/shortcut_binding.hpp"

using namespace talvora;

FUZZ_TARGET(text) {
  std::ignore = shortcut_binding::combines_fn(text);
  const auto binding = shortcut_binding::ShortcutBinding::parse(text);
  const auto accelerator = global_shortcut::Accelerator::parse(text);
  if (!accelerator) return;
  // What a log line calls the combination reads back as the same combination.
  const auto described = global_shortcut::Accelerator::parse(accelerator->describe());
  FUZZ_CHECK(described && *described == *accelerator);
}
