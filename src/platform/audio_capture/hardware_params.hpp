#pragma once

#include <cstddef>

#include "platform/audio_capture/pcm.hpp"
#include "platform/audio_capture/stream_config.hpp"
#include "util/result.hpp"

namespace talvora::audio_capture {

/// The configuration closest to 16-bit mono at `preferred_rate` that the device takes.
Result<StreamConfig> choose_config(_snd_pcm* pcm, std::uint32_t preferred_rate);

/// Sets the device up to report new audio about every `period_frames`, in a ring of about
/// `ring_frames`, and answers the size of the ring that it granted.
Result<std::size_t> apply_config(_snd_pcm* pcm, const StreamConfig& config,
                                 std::size_t period_frames, std::size_t ring_frames);

}  // namespace talvora::audio_capture
