#pragma once

namespace talvora::app {

/// The whole program, from the first log line to the end of the event loop.
[[noreturn]] void run();

}  // namespace talvora::app
