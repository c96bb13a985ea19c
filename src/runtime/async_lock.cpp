#include "runtime/async_lock.hpp"

#include "runtime/suspend_unless.hpp"

namespace talvora::runtime::detail {

Task<> FairLock::acquire(Access access) {
  auto try_finish = [&](std::coroutine_handle<> self) {
    if (waiters_.empty() && try_grant(access)) return true;
    waiters_.push_back({access, self});
    return false;
  };
  co_await SuspendUnless(mutex_, try_finish);
}

void FairLock::release() {
  const std::scoped_lock lock(mutex_);
  --holders_;
  while (!waiters_.empty() && try_grant(waiters_.front().access)) {
    resume_on_worker(waiters_.front().coroutine);
    waiters_.pop_front();
  }
}

bool FairLock::try_grant(Access access) {
  if (holders_ > 0 && (access == Access::Exclusive || held_as_ == Access::Exclusive)) return false;
  ++holders_;
  held_as_ = access;
  return true;
}

}  // namespace talvora::runtime::detail
