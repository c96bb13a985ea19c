#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace talvora::audio_capture {

/// Interleaved samples in one of the formats that a stream can deliver.
using Samples = std::variant<std::span<const std::int16_t>, std::span<const float>,
                             std::span<const std::uint16_t>>;

struct StreamConfig {
  std::uint16_t channels;
  std::uint32_t sample_rate;
  /// "I16", "F32", "U16", or the name of a format that no stream can deliver, such as "I32".
  std::string sample_format;
};

/// Whether `Samples` can hold the configuration's format.
inline bool is_deliverable(const StreamConfig& config) {
  const std::string& format = config.sample_format;
  return format == "I16" || format == "F32" || format == "U16";
}

}  // namespace talvora::audio_capture
