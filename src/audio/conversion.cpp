/*
 * Reduces the device's samples to 16-bit mono and changes their rate by picking samples.
 * `std::visit` selects the `mix` that suits the sample format. The forms that fill a caller's
 * vector do the work, and the returning forms wrap them. Nothing is remembered between calls, so
 * each buffer is converted on its own.
 */
#include "audio/conversion.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace talvora::audio {
namespace {

// A last group that is cut short is still divided by the whole number of channels.
std::int16_t mix(std::span<const float> group, std::size_t channels) {
  const float mean = std::accumulate(group.begin(), group.end(), 0.0f) / channels;
  // `clamp` lets NaN through, and casting NaN to an integer is undefined.
  if (std::isnan(mean)) return 0;
  return static_cast<std::int16_t>(std::clamp(mean * 32767.0f, -32768.0f, 32767.0f));
}

template <std::integral Sample>
std::int16_t mix(std::span<const Sample> group, std::size_t channels) {
  // Unsigned samples are centred on 32768, so 0 maps to -32768 and 65535 to 32767.
  constexpr int kSilence = std::is_signed_v<Sample> ? 0 : 32768;
  int sum = 0;
  for (const Sample sample : group) sum += sample - kSilence;
  // Without the cast the division would be unsigned and turn a negative sum into a huge value.
  return static_cast<std::int16_t>(sum / static_cast<int>(channels));
}

}  // namespace

void to_mono(audio_capture::Samples samples, std::size_t channels,
             std::vector<std::int16_t>& mono) {
  std::visit(
      [channels, &mono](auto rest) {
        // Rounds up, so 5 samples of 2 channels give 3 values. `channels` must not be 0.
        mono.resize((rest.size() + channels - 1) / channels);
        for (std::int16_t& sample : mono) {
          const auto group = rest.first(std::min(channels, rest.size()));
          sample = mix(group, channels);
          rest = rest.subspan(group.size());
        }
      },
      samples);
}

std::vector<std::int16_t> to_mono(audio_capture::Samples samples, std::size_t channels) {
  std::vector<std::int16_t> mono;
  to_mono(samples, channels, mono);
  return mono;
}

void resample(std::span<const std::int16_t> samples, double ratio,
              std::vector<std::int16_t>& resampled) {
  // `samples` must not view `resampled`, which is overwritten here. At a ratio of 3, 480 samples
  // become 160, and output 2 is input 6.
  resampled.assign(static_cast<std::size_t>(samples.size() / ratio), 0);
  for (std::size_t i = 0; i < resampled.size(); ++i) {
    const auto source = static_cast<std::size_t>(i * ratio);
    if (source < samples.size()) resampled[i] = samples[source];
  }
}

std::vector<std::int16_t> resample(std::span<const std::int16_t> samples, double ratio) {
  std::vector<std::int16_t> resampled;
  resample(samples, ratio, resampled);
  return resampled;
}

}  // namespace talvora::audio
