#include "platform/global_shortcut/x11_keyboard.hpp"

#include <sys/socket.h>
#include <xcb/xcb.h>
// The header names a structure member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cstdlib>
#include <span>

namespace talvora::global_shortcut {
namespace {

constexpr std::uint16_t kCapsLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
/// A grab matches one exact modifier state, so each state of the lock keys needs its own.
constexpr std::uint16_t kLockStates[] = {0, kCapsLock, kNumLock, kCapsLock | kNumLock};
/// The higher bits of an event's state are mouse buttons and the layout.
constexpr std::uint16_t kChordModifiers = 0xff & ~(kCapsLock | kNumLock);

template <class T, class Release>
auto own(T* object, Release* release) {
  return std::unique_ptr<T, Release*>(object, release);
}

xcb_window_t root_window(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

/// The modifiers with which `key` types `keysym`, such as Shift for "!"; none if it never does.
std::optional<std::uint16_t> modifiers_to_type(xkb_keymap* keymap, xkb_layout_index_t layout,
                                               xkb_keycode_t key, xkb_keysym_t keysym) {
  const auto levels = xkb_keymap_num_levels_for_key(keymap, key, layout);
  for (xkb_level_index_t level = 0; level < levels; ++level) {
    const xkb_keysym_t* typed = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &typed);
    if (count != 1 || *typed != keysym) continue;

    xkb_mod_mask_t masks[8];
    const auto ways =
        xkb_keymap_key_get_mods_for_level(keymap, key, layout, level, masks, std::size(masks));
    for (const xkb_mod_mask_t mask : std::span(masks, ways)) {
      if (!(mask & (kCapsLock | kNumLock))) return mask & kChordModifiers;
    }
  }
  return std::nullopt;
}

}  // namespace

X11Keyboard::X11Keyboard() : connection_(xcb_connect(nullptr, nullptr), xcb_disconnect) {}

Result<std::unique_ptr<X11Keyboard>> X11Keyboard::open() {
  std::unique_ptr<X11Keyboard> keyboard(new X11Keyboard);
  if (xcb_connection_has_error(keyboard->connection_.get())) {
    return fail("cannot open the X display");
  }
  if (!keyboard->set_up_xkb()) return fail("the X server lacks the keyboard extension");
  return keyboard;
}

bool X11Keyboard::set_up_xkb() {
  xcb_connection_t* const x = connection_.get();
  if (!xkb_x11_setup_xkb_extension(x, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                   &xkb_event_type_, nullptr)) {
    return false;
  }
  constexpr auto kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  constexpr auto kMapParts = XCB_XKB_MAP_PART_KEY_SYMS;
  xcb_xkb_select_events(x, XCB_XKB_ID_USE_CORE_KBD, kEvents, 0, kEvents, kMapParts, kMapParts,
                        nullptr);

  constexpr auto kFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const auto request = xcb_xkb_per_client_flags(x, XCB_XKB_ID_USE_CORE_KBD, kFlag, kFlag, 0, 0, 0);
  return own(xcb_xkb_per_client_flags_reply(x, request, nullptr), std::free) != nullptr;
}

std::vector<Chord> X11Keyboard::chords_for(const Accelerator& accelerator) const {
  xcb_connection_t* const x = connection_.get();
  const auto context = own(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref);
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(x);
  if (!context || device < 0) return {};
  const auto keymap =
      own(xkb_x11_keymap_new_from_device(context.get(), x, device, XKB_KEYMAP_COMPILE_NO_FLAGS),
          xkb_keymap_unref);
  if (!keymap) return {};

  std::vector<Chord> chords;
  const auto layouts = xkb_keymap_num_layouts(keymap.get());
  const auto last_key = xkb_keymap_max_keycode(keymap.get());
  for (xkb_layout_index_t layout = 0; layout < layouts && chords.empty(); ++layout) {
    for (auto key = xkb_keymap_min_keycode(keymap.get()); key <= last_key; ++key) {
      if (const auto needed = modifiers_to_type(keymap.get(), layout, key, accelerator.keysym)) {
        chords.emplace_back(key, accelerator.modifiers | *needed);
      }
    }
  }
  return chords;
}

Result<> X11Keyboard::grab(const std::vector<Chord>& chords) const {
  xcb_connection_t* const x = connection_.get();
  if (xcb_connection_has_error(x)) return fail("the connection to the X display is lost");
  if (chords.empty()) return fail("the keyboard layout has no such key");

  for (const auto& [keycode, modifiers] : chords) {
    for (const std::uint16_t locks : kLockStates) {
      const auto request = xcb_grab_key_checked(x, false, root_window(x), modifiers | locks,
                                                keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      const auto error = own(xcb_request_check(x, request), std::free);
      if (!error) continue;
      ungrab(chords);
      if (error->error_code == XCB_ACCESS) return fail("another program uses this combination");
      return fail("the X server answered with error {}", error->error_code);
    }
  }
  return {};
}

void X11Keyboard::ungrab(const std::vector<Chord>& chords) const {
  xcb_connection_t* const x = connection_.get();
  if (xcb_connection_has_error(x)) return;
  for (const auto& [keycode, modifiers] : chords) {
    for (const std::uint16_t locks : kLockStates) {
      // Checked, so that the combination is free for others by the time this returns.
      const auto request = xcb_ungrab_key_checked(x, keycode, root_window(x), modifiers | locks);
      std::free(xcb_request_check(x, request));
    }
  }
}

std::optional<X11Keyboard::Event> X11Keyboard::next_event() const {
  while (const auto event = own(xcb_wait_for_event(connection_.get()), std::free)) {
    // Events that another client made up carry an extra bit in their type, and so match nothing.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
    if (event->response_type == XCB_KEY_PRESS) {
      return KeyDown{Chord(key->detail, key->state & kChordModifiers)};
    }
    if (event->response_type == XCB_KEY_RELEASE) return KeyUp{key->detail};
    if (event->response_type == xkb_event_type_) return LayoutChanged{};
  }
  return std::nullopt;
}

void X11Keyboard::hang_up() const {
  ::shutdown(xcb_get_file_descriptor(connection_.get()), SHUT_RDWR);
}

}  // namespace talvora::global_shortcut
