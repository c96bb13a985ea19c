#pragma once

#include <string>
#include <vector>

#include "util/json_record.hpp"
#include "util/result.hpp"

namespace talvora::audio {

struct InputDevice {
  std::string name;
  bool is_default = false;

  static constexpr auto json_record() {
    return json::record("InputDevice", json::field("name", &InputDevice::name),
                        json::field("is_default", &InputDevice::is_default));
  }
};

}  // namespace talvora::audio

namespace talvora::recorder {

/// The capture devices: the default one first, the others by name with case ignored.
Result<std::vector<audio::InputDevice>> get_input_devices();

}  // namespace talvora::recorder
