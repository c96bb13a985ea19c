#pragma once

#include <span>

namespace talvora::app {

/// The whole program, from the first log line to the end of the event loop. Of the command-line
/// `arguments`, only the shell's automation flag means anything.
[[noreturn]] void run(std::span<char* const> arguments);

}  // namespace talvora::app
