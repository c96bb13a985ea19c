#include "runtime/clock.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "runtime/mutex.hpp"
#include "runtime/oneshot.hpp"
#include "runtime/runtime.hpp"

namespace talvora::runtime {
namespace {

class SteadyClock final : public Clock {
 public:
  Instant now() override { return std::chrono::steady_clock::now(); }

  CancelTimer call_after(Duration delay, std::function<void()> callback) override {
    auto timer = std::make_shared<boost::asio::steady_timer>(io_context(), delay);
    timer->async_wait([timer, callback = std::move(callback)](boost::system::error_code cancelled) {
      if (!cancelled) callback();
    });
    return [timer] { timer->cancel(); };
  }
};

// Never destroyed: tasks may still sleep while the process ends.
Mutex<std::shared_ptr<Clock>>& installed_clock() {
  static auto& clock = *new Mutex<std::shared_ptr<Clock>>(std::make_shared<SteadyClock>());
  return clock;
}

std::shared_ptr<Clock> current_clock() { return *installed_clock().lock(); }

}  // namespace

void set_clock(std::shared_ptr<Clock> clock) {
  *installed_clock().lock() = clock ? std::move(clock) : std::make_shared<SteadyClock>();
}

Instant now() { return current_clock()->now(); }

CancelTimer call_after(Duration delay, std::function<void()> callback) {
  return current_clock()->call_after(delay, std::move(callback));
}

Task<> sleep(Duration delay) {
  Oneshot<> elapsed;
  call_after(delay, [elapsed] { elapsed.set(); });
  co_await elapsed.wait();
}

}  // namespace talvora::runtime
