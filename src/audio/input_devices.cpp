/*
 * Lists the capture devices for selection, marking as default the one whose name equals the
 * platform layer's default name; a failed enumeration is logged and returned as an error.
 */
#include "audio/input_devices.hpp"

#include <algorithm>

#include "platform/audio_capture/device.hpp"
#include "log/log.hpp"
#include "util/unicode.hpp"

namespace talvora::recorder {

using audio::InputDevice;

Result<std::vector<InputDevice>> get_input_devices() {
  const auto names = audio_capture::input_device_names();
  if (!names) {
    log::error("Failed to enumerate input devices: {}", names.error());
    return fail(names.error());
  }
  std::vector<InputDevice> devices;
  for (const std::string& name : *names) {
    devices.push_back({name, name == audio_capture::kDefaultDeviceName});
  }
  // `false` sorts before `true`, hence the negation to bring the default first. Names that differ
  // only in case keep their enumerated order.
  std::ranges::stable_sort(devices, {}, [](const InputDevice& device) {
    return std::pair(!device.is_default, util::to_lower(device.name));
  });
  return devices;
}

}  // namespace talvora::recorder
