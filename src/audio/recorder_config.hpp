#pragma once

#include "audio/types.hpp"
#include "settings/app_settings.hpp"

namespace talvora::audio {

/// The recorder that the user's settings ask for.
inline RecorderConfig recorder_config(const settings::AppSettings& settings) {
  return {.device_name = settings.input_device,
          .encoding =
              settings.audio_encoding == "opus" ? AudioEncoding::Opus : AudioEncoding::Pcm16Bit};
}

}  // namespace talvora::audio
