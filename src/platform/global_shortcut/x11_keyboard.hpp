#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/global_shortcut/accelerator.hpp"
#include "util/result.hpp"

struct xcb_connection_t;

namespace talvora::global_shortcut {

/// A physical key with the modifiers held, leaving Caps Lock and Num Lock aside.
struct Chord {
  std::uint8_t keycode;
  std::uint16_t modifiers;

  bool operator==(const Chord&) const = default;
};

/// The display's keyboard, on a connection of its own and usable from several threads.
///
/// It speaks XCB because that returns errors to the caller; Xlib reports a refused grab to one
/// process-wide handler, which belongs to GDK.
class X11Keyboard {
 public:
  /// Sent again and again while the key is held, without a `KeyUp` in between.
  struct KeyDown {
    Chord chord;
  };
  struct KeyUp {
    std::uint8_t keycode;
  };
  struct LayoutChanged {};
  using Event = std::variant<KeyDown, KeyUp, LayoutChanged>;

  static Result<std::unique_ptr<X11Keyboard>> open();

  /// The ways to type `accelerator` in the first layout that has its key.
  std::vector<Chord> chords_for(const Accelerator& accelerator) const;

  /// Grabs all of `chords` or, when one is refused, none.
  Result<> grab(const std::vector<Chord>& chords) const;
  void ungrab(const std::vector<Chord>& chords) const;

  /// Waits for an event; none once the connection has ended.
  std::optional<Event> next_event() const;
  /// Ends the connection, and with it a wait in `next_event`.
  void hang_up() const;

 private:
  X11Keyboard();
  bool set_up_xkb();

  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection_;
  std::uint8_t xkb_event_type_ = 0;
};

}  // namespace talvora::global_shortcut
