#include "support/sound_server.hpp"

#include <fmt/format.h>

#include "support/audio.hpp"
#include "support/wait.hpp"

namespace talvora::test {
namespace {

// ctl.hw is there because ALSA lists no devices at all if it cannot open a card of the machine.
constexpr std::string_view kAlsaConfig = R"(
ctl.hw { @args [ CARD ] @args.CARD.type string type hw card $CARD }
pcm.default { type pulse hint.description "Test microphone" }
pcm.pulse { type pulse hint.description "Test microphone" }
)";

Argv server_command(const TempDir& home) {
  return {
      "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
      // Without norewinds an idle sink works 2 s ahead, and a new capture waits that out.
      "--load=module-null-sink sink_name=speaker rate=48000 norewinds=1",
      // Web views take no sink's monitor for a microphone, only a source of its own.
      "--load=module-remap-source source_name=microphone master=speaker.monitor",
      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + (home / "socket").string()};
}

void run_or_throw(const Argv& argv) {
  Child child(argv);
  if (child.wait() != 0) throw std::runtime_error(argv[0] + " failed: " + child.errors());
}

}  // namespace

SoundServer::SoundServer(const std::string& more_devices)
    : daemon_(server_command(home_), private_home_env(home_.path())),
      server_("PULSE_SERVER", "unix:" + (home_ / "socket").string()),
      client_config_("PULSE_CLIENTCONFIG", home_ / "client.conf"),
      alsa_config_("ALSA_CONFIG_PATH", home_ / "alsa.conf") {
  home_.write("client.conf",
              fmt::format("autospawn = no\ncookie-file = {}\n", (home_ / "cookie").string()));
  home_.write("alsa.conf", std::string(kAlsaConfig) + more_devices);
  wait_until("PulseAudio answers", [&] {
    if (daemon_.exit_code()) throw std::runtime_error("pulseaudio ended: " + daemon_.errors());
    return run({"pactl", "info"}).exit_code == 0;
  });
}

void SoundServer::say(const std::string& text) const {
  const TempDir dir;
  run_or_throw({"espeak-ng", "-w", dir / "speech.wav", "--", text});
  play(dir / "speech.wav");
}

void SoundServer::say_clearly(const std::string& text) const {
  const TempDir dir;
  write_clear_speech(text, dir / "speech.wav");
  play(dir / "speech.wav");
}

void SoundServer::hum(std::chrono::milliseconds duration) const {
  const TempDir dir;
  run_or_throw({"sox", "-n", "-r", "16000", "-c", "1", "-b", "16", dir / "tone.wav", "synth",
                fmt::format("{:.3f}", duration.count() / 1000.0), "sine", "440", "vol", "0.5"});
  play(dir / "tone.wav");
}

void SoundServer::play(const std::filesystem::path& file) const {
  run_or_throw({"paplay", "--latency-msec=100", file});
}

bool SoundServer::is_capturing() const {
  return run({"pactl", "list", "short", "source-outputs"}).output.contains("protocol-native");
}

}  // namespace talvora::test
