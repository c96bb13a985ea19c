#include "platform/shell/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <memory>

#include "log/log.hpp"

namespace talvora::shell {
namespace {

std::atomic<std::uint64_t> posts = 0;

}  // namespace

void post_to_main(std::function<void()> fn) {
  using Fn = decltype(fn);
  const auto run_once = [](gpointer data) -> gboolean {
    const std::unique_ptr<Fn> queued(static_cast<Fn*>(data));
    try {
      (*queued)();
    } catch (const std::exception& error) {
      log::error("A call on the main thread failed: {}", error.what());
    }
    return G_SOURCE_REMOVE;
  };
  // Not the idle priority, which a running animation would starve.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new Fn(std::move(fn)), nullptr);
  ++posts;
}

std::uint64_t posts_to_main() { return posts; }

}  // namespace talvora::shell
