/*
 * Negotiates a capture configuration with ALSA in two passes. `choose_config` narrows a scratch
 * parameter set, first the format, then the channels, then the rate, and reports the outcome
 * without installing it. `apply_config` starts again from a full set, demands those values exactly
 * and installs them. Each restriction limits what the later ones can still get, so the order of
 * calls decides which wish wins.
 */
#include "platform/audio_capture/hardware_params.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/audio_capture/alsa.hpp"

namespace talvora::audio_capture {
namespace {

struct Format {
  std::string_view name;
  snd_pcm_format_t id;
};

/// Best first.
constexpr std::array<Format, 8> kFormats{{{"I16", SND_PCM_FORMAT_S16},
                                          {"F32", SND_PCM_FORMAT_FLOAT},
                                          {"U16", SND_PCM_FORMAT_U16},
                                          {"I32", SND_PCM_FORMAT_S32},
                                          {"I24", SND_PCM_FORMAT_S24},
                                          {"F64", SND_PCM_FORMAT_FLOAT64},
                                          {"I8", SND_PCM_FORMAT_S8},
                                          {"U8", SND_PCM_FORMAT_U8}}};

/// Nearly all hardware has this rate, and it divides evenly into the rates used for speech.
constexpr unsigned kSecondBestRate = 48'000;

/// Restricts `params` to the best format it allows and answers that format's name.
std::string choose_format(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  for (const Format& format : kFormats) {
    // A refused format leaves `params` as it was, so the next one can be tried on the same set.
    if (snd_pcm_hw_params_set_format(pcm, params, format.id) == 0) return std::string(format.name);
  }
  // None of the known formats fits. The name is still reported, but `apply_config` won't find it
  // in `kFormats` and answers -EINVAL.
  snd_pcm_format_t other = SND_PCM_FORMAT_UNKNOWN;
  snd_pcm_hw_params_set_format_first(pcm, params, &other);
  const char* name = snd_pcm_format_name(other);
  return name ? name : "unknown";
}

int allow_anything_interleaved(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  // Begins with everything the device can do. Interleaved access is what `snd_pcm_readi` needs
  // later.
  const int code = snd_pcm_hw_params_any(pcm, params);
  return code < 0 ? code : snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
}

}  // namespace

Result<StreamConfig> choose_config(snd_pcm_t* pcm, std::uint32_t preferred_rate) {
  snd_pcm_hw_params_t* params;
  // The set lives on this function's stack, so no return path has to free it.
  snd_pcm_hw_params_alloca(&params);
  int code = allow_anything_interleaved(pcm, params);
  if (code < 0) return alsa::failure(code);

  std::string format = choose_format(pcm, params);
  unsigned channels = 1;
  // Writes back what was granted: a device with at least two channels turns the 1 into 2.
  code = snd_pcm_hw_params_set_channels_near(pcm, params, &channels);
  if (code < 0) return alsa::failure(code);
  // Only a test, which restricts nothing. If 16000 is preferred but the device has just 44100 and
  // 48000, the request becomes 48000; with 44100 alone, the nearest rate is 44100.
  const bool has_preferred_rate = snd_pcm_hw_params_test_rate(pcm, params, preferred_rate, 0) == 0;
  unsigned rate = has_preferred_rate ? preferred_rate : kSecondBestRate;
  code = snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr);
  if (code < 0) return alsa::failure(code);
  return StreamConfig{static_cast<std::uint16_t>(channels), rate, std::move(format)};
}

Result<std::size_t> apply_config(snd_pcm_t* pcm, const StreamConfig& config,
                                 std::size_t period_frames, std::size_t ring_frames) {
  const auto format = std::ranges::find(kFormats, config.sample_format, &Format::name);
  if (format == kFormats.end() || !is_deliverable(config)) return alsa::failure(-EINVAL);

  snd_pcm_hw_params_t* params;
  snd_pcm_hw_params_alloca(&params);
  snd_pcm_uframes_t period = period_frames;
  snd_pcm_uframes_t ring = ring_frames;
  // From here the first negative code skips all further steps and is the one reported.
  int code = allow_anything_interleaved(pcm, params);
  if (code >= 0) code = snd_pcm_hw_params_set_format(pcm, params, format->id);
  if (code >= 0) code = snd_pcm_hw_params_set_channels(pcm, params, config.channels);
  // The 0 asks for exactly this rate. Unlike the two sizes below, format, channels and rate may
  // not drift, since the stream interprets its samples by `config`.
  if (code >= 0) code = snd_pcm_hw_params_set_rate(pcm, params, config.sample_rate, 0);
  // The period comes before the ring, so where the two conflict the ring has to give way.
  if (code >= 0) code = snd_pcm_hw_params_set_period_size_near(pcm, params, &period, nullptr);
  if (code >= 0) code = snd_pcm_hw_params_set_buffer_size_near(pcm, params, &ring);
  // Installs the set and leaves the device prepared, so that `InputStream::play` can start it
  // directly.
  if (code >= 0) code = snd_pcm_hw_params(pcm, params);
  // What the device made of the request.
  if (code >= 0) code = snd_pcm_hw_params_get_buffer_size(params, &ring);
  if (code < 0) return alsa::failure(code);
  return ring;
}

}  // namespace talvora::audio_capture
