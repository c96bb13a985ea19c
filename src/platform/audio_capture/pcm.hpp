#pragma once

#include <memory>

struct _snd_pcm;

namespace talvora::audio_capture {

struct PcmCloser {
  void operator()(_snd_pcm* pcm) const;
};

/// An open ALSA device, held without including ALSA's headers.
using Pcm = std::unique_ptr<_snd_pcm, PcmCloser>;

}  // namespace talvora::audio_capture
