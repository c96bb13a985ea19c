#include "platform/shell/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <memory>

#include "log/log.hpp"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace talvora::shell {
namespace {

std::atomic<std::uint64_t> posts = 0;

// GLib hands the call over under a lock of its own, which ThreadSanitizer cannot see: without
// these marks, everything the call reads would look like a race with what the poster wrote.
void release_to_main([[maybe_unused]] void* call) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(call);
#endif
}

void acquire_on_main([[maybe_unused]] void* call) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(call);
#endif
}

}  // namespace

void post_to_main(std::function<void()> fn) {
  using Fn = decltype(fn);
  const auto run_once = [](gpointer data) -> gboolean {
    acquire_on_main(data);
    const std::unique_ptr<Fn> queued(static_cast<Fn*>(data));
    try {
      (*queued)();
    } catch (const std::exception& error) {
      log::error("A call on the main thread failed: {}", error.what());
    }
    return G_SOURCE_REMOVE;
  };
  auto* call = new Fn(std::move(fn));
  release_to_main(call);
  // Not the idle priority, which a running animation would starve.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, call, nullptr);
  ++posts;
}

std::uint64_t posts_to_main() { return posts; }

}  // namespace talvora::shell
