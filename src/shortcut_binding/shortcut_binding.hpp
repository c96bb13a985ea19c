#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace talvora::shortcut_binding {

/// What the shortcut setting asks for.
struct ShortcutBinding {
  /// The Fn key on its own.
  struct Fn {};
  struct Combination {
    std::string accelerator;
  };

  /// None means no shortcut. An "Fn" beside other keys is dropped.
  static std::optional<ShortcutBinding> parse(std::string_view text);

  std::variant<Fn, Combination> keys;
};

/// Whether `text` names the Fn key beside other parts.
bool combines_fn(std::string_view text);

}  // namespace talvora::shortcut_binding
