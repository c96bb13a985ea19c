#pragma once

#include <string>
#include <string_view>

namespace talvora::text_input {

/// The text without control characters other than newline and tab, so that a text from the
/// server cannot send keystrokes such as escape sequences into the focused application, and
/// without the bidirectional embeddings, overrides and isolates, which make a text read otherwise
/// than it is. The joiners stay: scripts and emoji need them. Malformed bytes go too: two of them
/// around a removed character could otherwise join into a control.
std::string remove_control_characters(std::string_view text);

/// The text with each newline and tab as a space. Typed into a terminal, a newline is Return and
/// a tab asks for completion: the line would run as a command, or change.
std::string on_one_line(std::string_view text);

}  // namespace talvora::text_input
