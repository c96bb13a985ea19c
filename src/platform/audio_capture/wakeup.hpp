#pragma once

#include "util/file_descriptor.hpp"

namespace talvora::audio_capture {

/// Ends a stream's wait for audio from another thread, so that the reader needs no timeout to
/// notice a stop. Once raised it stays raised.
class Wakeup {
 public:
  Wakeup();

  void raise() const;

  /// Readable once raised; none when the system had no descriptor to spare.
  int descriptor() const { return fd_.get(); }

 private:
  util::FileDescriptor fd_;
};

}  // namespace talvora::audio_capture
