#pragma once

#include <cstdint>
#include <functional>

namespace talvora::shell {

/// Queues `fn` for the event loop, also when called from there, so that the order always holds.
/// An exception that leaves `fn` is logged.
void post_to_main(std::function<void()> fn);

/// How many calls were queued so far.
std::uint64_t posts_to_main();

}  // namespace talvora::shell
