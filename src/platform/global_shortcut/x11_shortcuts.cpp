#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/global_shortcut/global_shortcut.hpp"
#include "platform/global_shortcut/x11_keyboard.hpp"
#include "log/log.hpp"

namespace talvora::global_shortcut {
namespace {

class X11Shortcuts final : public GlobalShortcuts {
 public:
  ~X11Shortcuts() override {
    if (keyboard_) keyboard_->hang_up();
  }

  Result<> register_shortcut(const Accelerator& accelerator, Handler handler) override {
    const std::scoped_lock lock(mutex_);
    if (auto started = start(); !started) return started;
    if (find(accelerator) != registrations_.end()) return fail("it is already registered");

    auto chords = keyboard_->chords_for(accelerator);
    if (auto grabbed = keyboard_->grab(chords); !grabbed) return grabbed;
    registrations_.push_back({accelerator, std::move(chords), std::move(handler)});
    return {};
  }

  Result<> unregister_shortcut(const Accelerator& accelerator) override {
    const std::scoped_lock lock(mutex_);
    const auto registration = find(accelerator);
    if (registration == registrations_.end()) return fail("it is not registered");
    keyboard_->ungrab(registration->chords);
    registrations_.erase(registration);
    return {};
  }

 private:
  struct Registration {
    Accelerator accelerator;
    std::vector<Chord> chords;
    Handler handler;
  };

  struct HeldKey {
    std::uint8_t keycode;
    Handler handler;
  };

  std::vector<Registration>::iterator find(const Accelerator& accelerator) {
    return std::ranges::find(registrations_, accelerator, &Registration::accelerator);
  }

  Result<> start() {
    if (keyboard_) return {};
    auto keyboard = X11Keyboard::open();
    if (!keyboard) return fail(keyboard.error());
    keyboard_ = std::move(*keyboard);
    thread_ = std::jthread([this] {
      while (const auto event = keyboard_->next_event()) {
        std::visit([this](const auto& happened) { on(happened); }, *event);
      }
    });
    return {};
  }

  Handler handler_for(const Chord& chord) {
    const std::scoped_lock lock(mutex_);
    for (const auto& [accelerator, chords, handler] : registrations_) {
      if (std::ranges::count(chords, chord) > 0) return handler;
    }
    return nullptr;
  }

  void on(const X11Keyboard::KeyDown& down) {
    if (held_) return;
    Handler handler = handler_for(down.chord);
    if (!handler) return;
    held_ = HeldKey{down.chord.keycode, std::move(handler)};
    held_->handler(KeyState::Pressed);
  }

  // The server sends us the whole keyboard until the grabbed key goes up, so this cannot be missed.
  void on(const X11Keyboard::KeyUp& up) {
    if (!held_ || held_->keycode != up.keycode) return;
    std::exchange(held_, std::nullopt)->handler(KeyState::Released);
  }

  // Grabs name physical keys. One whose symbol the new layout lacks stays where it was.
  void on(const X11Keyboard::LayoutChanged&) {
    const std::scoped_lock lock(mutex_);
    for (auto& [accelerator, chords, handler] : registrations_) {
      auto moved = keyboard_->chords_for(accelerator);
      if (moved.empty() || moved == chords) continue;
      keyboard_->ungrab(std::exchange(chords, std::move(moved)));
      if (const auto grabbed = keyboard_->grab(chords); !grabbed) {
        log::warn("[Shortcut] Lost {} to a new keyboard layout: {}", accelerator.describe(),
                  grabbed.error());
      }
    }
  }

  std::mutex mutex_;
  std::unique_ptr<X11Keyboard> keyboard_;
  std::vector<Registration> registrations_;
  /// Touched by `thread_` only.
  std::optional<HeldKey> held_;
  std::jthread thread_;
};

}  // namespace

std::unique_ptr<GlobalShortcuts> create_x11_shortcuts() { return std::make_unique<X11Shortcuts>(); }

}  // namespace talvora::global_shortcut
