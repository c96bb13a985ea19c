#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio_capture/stream_config.hpp"

namespace talvora::audio {

/// The mean of each group of `channels` samples, as a signed 16-bit value.
std::vector<std::int16_t> to_mono(audio_capture::Samples samples, std::size_t channels);
/// The same into `mono`, whose memory is reused from one capture period to the next.
void to_mono(audio_capture::Samples samples, std::size_t channels,
             std::vector<std::int16_t>& mono);

/// `ratio` is the device's rate over the wanted rate.
constexpr bool needs_resampling(double ratio) { return ratio > 1.01 || ratio < 0.99; }

/// Picks every `ratio`th sample, without filtering. Only devices that refuse the wanted rate and
/// have no converter in front of them need this.
std::vector<std::int16_t> resample(std::span<const std::int16_t> samples, double ratio);
void resample(std::span<const std::int16_t> samples, double ratio,
              std::vector<std::int16_t>& resampled);

}  // namespace talvora::audio
