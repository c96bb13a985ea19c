#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace talvora::global_shortcut {

/// A key combination, independent of the keyboard layout.
struct Accelerator {
  /// Reads modifiers and then one key, joined by "+": "Control+Space", "Shift+!", "F8". Keys are
  /// characters or carry the names a web page knows them by. Case and blanks do not matter.
  static Result<Accelerator> parse(std::string_view text);

  /// For log lines: "Control+Alt+Up".
  std::string describe() const;

  bool operator==(const Accelerator&) const = default;

  /// An X modifier mask.
  std::uint16_t modifiers = 0;
  /// An X keysym; the lower-case one for a letter.
  std::uint32_t keysym = 0;
};

}  // namespace talvora::global_shortcut
