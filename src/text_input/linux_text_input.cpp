/*
 * Puts text into the focused window by running external programs. The text is cleaned, then either
 * copied to the clipboard and pasted with Control+V, or typed. The tools are probed once and their
 * paths kept; a step whose tool is missing or fails gives way to the next alternative. The text
 * around the cursor is not read on this platform.
 */
#include "text_input/linux_text_input.hpp"

#include <cstdlib>

#include "platform/focused_window/focused_window.hpp"
#include "log/log.hpp"
#include "platform/process/process.hpp"
#include "runtime/runtime.hpp"
#include "text_input/control_characters.hpp"
#include "util/unicode.hpp"

namespace talvora::text_input {
namespace {

using namespace std::chrono_literals;
using Tool = std::optional<std::filesystem::path>;

/// A text this short is typed, which leaves the clipboard alone.
constexpr std::size_t kMaxTypedBytes = 5;
constexpr std::chrono::milliseconds kToolLimit = 5s;
/// ydotool takes 40 ms a key, and a long text must not be cut off half-way.
constexpr auto kTypingLimitPerByte = 50ms;

// Any outcome but a failure to start counts as available, so the exit status of the version call
// does not matter.
Tool probe(std::string_view name, const std::string& version_option) {
  const Tool tool = process::find_program(name);
  if (!tool) return std::nullopt;
  const auto outcome = process::run(*tool, {version_option}, "", kToolLimit);
  if (outcome == process::Outcome::NotStarted) return std::nullopt;
  log::info("{} is available", name);
  return tool;
}

bool succeeds(const Tool& tool, const std::vector<std::string>& arguments,
              std::string_view input = "", std::chrono::milliseconds limit = kToolLimit) {
  // An absent tool is simply a failure, which lets callers chain alternatives with `||`.
  return tool && process::run(*tool, arguments, input, limit) == process::Outcome::Succeeded;
}

bool on_wayland() {
  const char* session_type = std::getenv("XDG_SESSION_TYPE");
  return std::getenv("WAYLAND_DISPLAY") ||
         (session_type && std::string_view(session_type) == "wayland");
}

/// Window classes of terminal emulators, lower-cased. A terminal reads Control+V as a character of
/// its own, so a text pasted that way would be lost; typing reaches every one of them.
constexpr std::string_view kTerminals[] = {
    "alacritty",
    "eterm",
    "foot",
    "footclient",
    "gnome-terminal",
    "gnome-terminal-server",
    "guake",
    "kitty",
    "konsole",
    "kgx",
    "lxterminal",
    "mate-terminal",
    "org.gnome.console",
    "org.wezfurlong.wezterm",
    "qterminal",
    "rxvt",
    "sakura",
    "st",
    "st-256color",
    "terminator",
    "terminology",
    "tilda",
    "tilix",
    "urxvt",
    "uxterm",
    "wezterm",
    "xfce4-terminal",
    "xterm",
    "yakuake",
};

bool focus_is_terminal() {
  const auto window = focused_window::focused_window_class();
  // When the window class cannot be told, the window is treated as an ordinary one and may be
  // pasted into.
  if (!window) return false;
  return std::ranges::any_of(kTerminals, [&](std::string_view terminal) {
    return util::to_lower(window->instance) == terminal || util::to_lower(window->name) == terminal;
  });
}

}  // namespace

void LinuxTextInput::remember_target() { check_tools(); }

Task<std::optional<std::string>> LinuxTextInput::get_text_before_cursor() const {
  co_return std::nullopt;
}

Task<std::optional<std::string>> LinuxTextInput::get_text_after_cursor() const {
  co_return std::nullopt;
}

bool LinuxTextInput::insert_text(std::string_view raw_text) {
  const std::string text = remove_control_characters(raw_text);
  if (text.empty()) return true;
  check_tools();
  // Tested before the length, so that even a long text is typed into a terminal and the clipboard
  // stays untouched.
  if (focus_is_terminal()) return insert_via_typing(on_one_line(text));
  // The size is in UTF-8 bytes: `hello` has 5 and is typed, two Chinese characters have 6 and are
  // pasted. Control+V is sent only after the copy succeeded, as it would otherwise paste the old
  // contents.
  if (text.size() > kMaxTypedBytes && copy_to_clipboard(text) && send_ctrl_v()) return true;
  return insert_via_typing(text);
}

// Uses the paths already probed and does not probe itself, so it answers false until `check_tools`
// has run. The work captures `this`, so the object must outlive the task.
Task<bool> LinuxTextInput::is_text_field_focused() const {
  return runtime::blocking(
      [this] { return xdotool_ ? succeeds(xdotool_, {"getactivewindow"}) : ydotool_.has_value(); });
}

void LinuxTextInput::check_tools() {
  // The flag is set before the probing, so later calls return at once and a tool installed
  // meanwhile goes unnoticed by this object.
  if (std::exchange(tools_probed_, true)) return;
  ydotool_ = probe("ydotool", "--version");
  xdotool_ = probe("xdotool", "--version");
  wl_copy_ = probe("wl-copy", "--version");
  xclip_ = probe("xclip", "-version");
  if (!ydotool_ && !xdotool_) log::warn("No typing tools available. Install ydotool or xdotool.");
}

bool LinuxTextInput::copy_to_clipboard(std::string_view text) const {
  return (on_wayland() && succeeds(wl_copy_, {"--type", "text/plain"}, text)) ||
         succeeds(xclip_, {"-selection", "clipboard", "-i"}, text);
}

// Control goes down first and up last, so that V arrives while it is held.
bool LinuxTextInput::send_ctrl_v() const {
  // Kernel key codes: 29 is the left Control key and 47 is V; 1 presses and 0 releases.
  return succeeds(ydotool_, {"key", "29:1", "47:1", "47:0", "29:0"}) ||
         succeeds(xdotool_, {"key", "--clearmodifiers", "ctrl+v"});
}

bool LinuxTextInput::insert_via_typing(std::string_view text) const {
  // The limit grows with the text: 100 bytes get 5 s + 100 × 50 ms = 10 s. The text itself goes
  // through standard input, so a leading dash is not taken for an option.
  const auto limit = kToolLimit + kTypingLimitPerByte * std::ssize(text);
  return succeeds(ydotool_, {"type", "--file", "-"}, text, limit) ||
         succeeds(xdotool_, {"type", "--clearmodifiers", "--delay", "0", "--file", "-"}, text,
                  limit);
}

}  // namespace talvora::text_input
