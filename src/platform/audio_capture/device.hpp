#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_capture/input_stream.hpp"

namespace talvora::audio_capture {

inline constexpr std::string_view kDefaultDeviceName = "default";
/// A long ring adds no delay to capture, and lets a reader that was held up lose nothing.
inline constexpr std::chrono::milliseconds kRingDuration{500};

/// The names of the devices that can capture, the default one included, in the system's order.
Result<std::vector<std::string>> input_device_names();

/// A capture device. It may be busy, which shows when it is configured.
class Device {
 public:
  static std::optional<Device> default_input();
  /// Finds only what `input_device_names` reports: ALSA reads other texts as configuration, with
  /// which they could write files or run programs.
  static std::optional<Device> find_input(const std::string& name);

  const std::string& name() const { return name_; }

  /// Mono at `preferred_rate` where the device, or a converter in front of it, can do that;
  /// otherwise what it has to offer.
  Result<StreamConfig> input_config(std::uint32_t preferred_rate) const;

  /// Hands the device to a stream that delivers its audio in pieces of `buffer_duration`, with a
  /// ring of about `ring_duration` in the device, or what it grants of that.
  Result<InputStream> build_input_stream(
      const StreamConfig& config, std::chrono::milliseconds buffer_duration,
      std::chrono::milliseconds ring_duration = kRingDuration) &&;

 private:
  friend Result<std::vector<std::string>> input_device_names();
  static std::optional<Device> open(std::string name);
  Device(std::string name, Pcm pcm) : name_(std::move(name)), pcm_(std::move(pcm)) {}

  std::string name_;
  /// Null for a busy device.
  Pcm pcm_;
};

}  // namespace talvora::audio_capture
