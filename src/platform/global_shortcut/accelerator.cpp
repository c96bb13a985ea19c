#include "platform/global_shortcut/accelerator.hpp"

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <span>

#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::global_shortcut {
namespace {

struct Named {
  std::string_view name;
  std::uint32_t value;
};

constexpr Named kModifiers[] = {
    {"Control", XCB_MOD_MASK_CONTROL}, {"Ctrl", XCB_MOD_MASK_CONTROL},
    {"Shift", XCB_MOD_MASK_SHIFT},     {"Alt", XCB_MOD_MASK_1},
    {"Super", XCB_MOD_MASK_4},         {"Command", XCB_MOD_MASK_4},
};

/// The keys that a web page and X name differently.
constexpr Named kWebKeys[] = {
    {"ArrowUp", XKB_KEY_Up},
    {"ArrowDown", XKB_KEY_Down},
    {"ArrowLeft", XKB_KEY_Left},
    {"ArrowRight", XKB_KEY_Right},
    {"PageUp", XKB_KEY_Page_Up},
    {"PageDown", XKB_KEY_Page_Down},
    {"Enter", XKB_KEY_Return},
    {"ContextMenu", XKB_KEY_Menu},
    {"PrintScreen", XKB_KEY_Print},
    {"CapsLock", XKB_KEY_Caps_Lock},
    {"NumLock", XKB_KEY_Num_Lock},
    {"ScrollLock", XKB_KEY_Scroll_Lock},
    {"AudioVolumeUp", XKB_KEY_XF86AudioRaiseVolume},
    {"AudioVolumeDown", XKB_KEY_XF86AudioLowerVolume},
    {"AudioVolumeMute", XKB_KEY_XF86AudioMute},
    {"MediaPlay", XKB_KEY_XF86AudioPlay},
    {"MediaPause", XKB_KEY_XF86AudioPause},
    {"MediaStop", XKB_KEY_XF86AudioStop},
    {"MediaTrackNext", XKB_KEY_XF86AudioNext},
    {"MediaTrackPrevious", XKB_KEY_XF86AudioPrev},
};

std::optional<std::uint32_t> look_up(std::span<const Named> table, std::string_view name) {
  for (const Named& entry : table) {
    if (util::equals_ignoring_ascii_case(entry.name, name)) return entry.value;
  }
  return std::nullopt;
}

xkb_keysym_t keysym_of(std::string_view key) {
  if (const auto characters = util::code_points(key); characters.size() == 1) {
    return xkb_keysym_to_lower(xkb_utf32_to_keysym(characters.front()));
  }
  if (const auto keysym = look_up(kWebKeys, key)) return *keysym;
  return xkb_keysym_from_name(std::string(key).c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
}

}  // namespace

Result<Accelerator> Accelerator::parse(std::string_view text) {
  auto parts = util::split(text, '+');
  for (auto& part : parts) part = util::trim(part);

  std::string_view key = parts.back();
  parts.pop_back();
  // The plus key itself splits into two empty parts.
  if (key.empty() && !parts.empty() && parts.back().empty()) {
    key = "+";
    parts.pop_back();
  }
  if (key.empty() || look_up(kModifiers, key)) return fail("no key in \"{}\"", text);

  Accelerator accelerator;
  for (const std::string_view part : parts) {
    const auto modifier = look_up(kModifiers, part);
    if (!modifier) return fail("unknown modifier \"{}\"", part);
    accelerator.modifiers |= *modifier;
  }
  accelerator.keysym = keysym_of(key);
  if (accelerator.keysym == XKB_KEY_NoSymbol) return fail("unknown key \"{}\"", key);
  return accelerator;
}

std::string Accelerator::describe() const {
  std::string text;
  std::uint32_t unnamed = modifiers;
  for (const auto& [name, mask] : kModifiers) {
    if (unnamed & mask) text += fmt::format("{}+", name);
    unnamed &= ~mask;
  }
  char key[64];
  xkb_keysym_get_name(keysym, key, sizeof key);
  return text + key;
}

}  // namespace talvora::global_shortcut
