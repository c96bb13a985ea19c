#pragma once

#include <string>
#include <string_view>

namespace talvora::text_input {

/// The text without control characters other than newline and tab, so that a text from the
/// server cannot send keystrokes such as escape sequences into the focused application. Malformed
/// bytes go too: two of them around a removed character could otherwise join into a control.
std::string remove_control_characters(std::string_view text);

}  // namespace talvora::text_input
