#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace talvora::test {

using namespace std::chrono_literals;

/// How many times longer than usual a test waits for anything: several in a sanitizer build,
/// whose code runs that much slower.
inline constexpr int kSlowdown = TALVORA_SLOWDOWN;

/// Polls until `condition` holds. The limit only ends a failing test, so it is generous.
template <class Condition>
[[nodiscard]] bool eventually(Condition condition, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit * kSlowdown;
  for (auto pause = 1ms; !condition(); pause = std::min(pause * 2, 25ms)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

/// The same for rigs and helpers, which cannot assert: throws when `what` never happens.
template <class Condition>
void wait_until(const std::string& what, Condition condition) {
  if (!eventually(condition)) throw std::runtime_error("gave up waiting until " + what);
}

}  // namespace talvora::test
