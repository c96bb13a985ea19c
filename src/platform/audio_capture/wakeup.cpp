#include "platform/audio_capture/wakeup.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace talvora::audio_capture {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void Wakeup::raise() const {
  const std::uint64_t one = 1;
  // Fails only when the count is full, and then it is raised already.
  if (fd_ && ::write(fd_.get(), &one, sizeof one) < 0) return;
}

}  // namespace talvora::audio_capture
