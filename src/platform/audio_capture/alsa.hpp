#pragma once

#include <alsa/asoundlib.h>

#include <expected>
#include <string>
#include <vector>

#include "platform/audio_capture/pcm.hpp"
#include "util/result.hpp"

/// What the files of this directory share.
namespace talvora::audio_capture::alsa {

/// The failure for one of ALSA's negative error codes.
inline std::unexpected<std::string> failure(long code) {
  return fail(snd_strerror(static_cast<int>(code)));
}

/// Opens a device for capture, which does not start recording; reads from it never block.
std::expected<Pcm, int> open(const std::string& name);

/// The names that ALSA's configuration advertises for capture, whether they work or not.
Result<std::vector<std::string>> advertised_inputs();

}  // namespace talvora::audio_capture::alsa
