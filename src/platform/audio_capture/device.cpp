#include "platform/audio_capture/device.hpp"

#include <algorithm>
#include <array>

#include "platform/audio_capture/alsa.hpp"
#include "platform/audio_capture/hardware_params.hpp"

namespace talvora::audio_capture {
namespace {

/// ALSA advertises these, but none is a microphone: "null" makes endless silence as fast as it is
/// read, and the others are filters in front of another device.
constexpr std::array<std::string_view, 7> kNotMicrophones{
    "null", "lavrate", "samplerate", "speexrate", "speex", "upmix", "vdownmix"};

bool contains(const auto& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

Result<std::vector<std::string>> candidate_names() {
  auto advertised = alsa::advertised_inputs();
  if (!advertised) return advertised;
  std::vector<std::string> names{std::string(kDefaultDeviceName)};
  for (std::string& name : *advertised) {
    if (!contains(kNotMicrophones, name) && !contains(names, name)) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace

Result<std::vector<std::string>> input_device_names() {
  auto names = candidate_names();
  if (names) std::erase_if(*names, [](const std::string& name) { return !Device::open(name); });
  return names;
}

std::optional<Device> Device::default_input() { return open(std::string(kDefaultDeviceName)); }

std::optional<Device> Device::find_input(const std::string& name) {
  const auto names = candidate_names();
  if (!names || !contains(*names, name)) return std::nullopt;
  return open(name);
}

std::optional<Device> Device::open(std::string name) {
  auto pcm = alsa::open(name);
  if (!pcm && pcm.error() != -EBUSY) return std::nullopt;
  return Device(std::move(name), std::move(pcm).value_or(nullptr));
}

Result<StreamConfig> Device::input_config(std::uint32_t preferred_rate) const {
  if (!pcm_) return alsa::failure(-EBUSY);
  return choose_config(pcm_.get(), preferred_rate);
}

Result<InputStream> Device::build_input_stream(const StreamConfig& config,
                                               std::chrono::milliseconds buffer_duration,
                                               std::chrono::milliseconds ring_duration) && {
  if (!pcm_) return alsa::failure(-EBUSY);
  const auto frames_of = [&](std::chrono::milliseconds duration) -> std::size_t {
    return config.sample_rate * duration.count() / 1000;
  };
  const std::size_t frames = frames_of(buffer_duration);
  // One period to a buffer. A sound server sends a period at a time and wakes its client's thread
  // for each: periods of half the length cost a recording 0.4 % of a core more, for the first
  // audio up to 9 ms sooner and less of it still inside the device at a stop.
  const auto ring = apply_config(pcm_.get(), config, frames, frames_of(ring_duration));
  if (!ring) return fail(ring.error());
  return InputStream(std::move(pcm_), config, frames, *ring);
}

}  // namespace talvora::audio_capture
