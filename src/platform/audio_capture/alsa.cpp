/*
 * Wraps the ALSA calls that open a capture device and list the advertised names, and turns handles
 * and C strings into owned values. Both entry points first redirect the library's diagnostics to
 * the log, as either may set them off.
 */
#include "platform/audio_capture/alsa.hpp"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "log/log.hpp"

namespace talvora::audio_capture {

void PcmCloser::operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }

namespace alsa {
namespace {

void log_diagnostic(const char*, int, const char* function, int, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Cuts a message after 255 characters and still terminates it.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log::debug("ALSA {}: {}", function, text);
}

/// ALSA would print to stderr about every device that is configured but absent.
void send_diagnostics_to_log() {
  // A static local is initialised once, even with several threads, so later calls change nothing.
  [[maybe_unused]] static const int once = snd_lib_error_set_handler(log_diagnostic);
}

/// The library behind the device "jack" does its own printing.
void silence_jack() {
  using SetHandler = void(void (*)(const char*));
  // The handle stays open, which keeps the library loaded with this handler in it. Without the
  // library or the symbol, nothing happens.
  void* library = dlopen("libjack.so.0", RTLD_LAZY);
  void* set_handler = library ? dlsym(library, "jack_set_error_function") : nullptr;
  if (set_handler) reinterpret_cast<SetHandler*>(set_handler)([](const char*) {});
}

std::string hint_field(const void* hint, const char* field) {
  // ALSA allocates the string and leaves it to the caller to free; it is null where the hint lacks
  // the field.
  char* value = snd_device_name_get_hint(hint, field);
  std::string text = value ? value : "";
  std::free(value);
  return text;
}

}  // namespace

std::expected<Pcm, int> open(const std::string& name) {
  send_diagnostics_to_log();
  if (name == "jack") silence_jack();
  snd_pcm_t* pcm = nullptr;
  // Non-blocking mode also applies to the opening: a device in use answers -EBUSY at once, which
  // `Device::open` tells apart from other failures.
  const int code = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (code < 0) return std::unexpected(code);
  return Pcm(pcm);
}

Result<std::vector<std::string>> advertised_inputs() {
  send_diagnostics_to_log();
  void** hints = nullptr;
  if (const int code = snd_device_name_hint(-1, "pcm", &hints); code < 0) return failure(code);
  std::vector<std::string> names;
  for (void** hint = hints; *hint; ++hint) {
    std::string name = hint_field(*hint, "NAME");
    // A hint without "IOID" serves both directions, so only an explicit "Output" is left out.
    if (!name.empty() && hint_field(*hint, "IOID") != "Output") names.push_back(std::move(name));
  }
  snd_device_name_free_hint(hints);
  return names;
}

}  // namespace alsa
}  // namespace talvora::audio_capture
