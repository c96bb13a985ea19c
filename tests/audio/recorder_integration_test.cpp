#include "audio/recorder.hpp"

#include <gmock/gmock.h>

#include <csignal>

#include "audio/input_devices.hpp"
#include "audio/pipeline.hpp"
#include "support/audio.hpp"
#include "support/log_capture.hpp"
#include "support/sound_server.hpp"
#include "support/wait.hpp"
#include "util/overloaded.hpp"

namespace talvora::audio {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::StartsWith;

/// Devices that take only one format or channel count, as bare hardware does.
constexpr const char* kFussyDevices = R"(
pcm.converted { type plug slave.pcm pulse }
pcm.floats { type lfloat slave { pcm converted format S16 } hint.description "Floats" }
pcm.stereo {
  type multi
  slaves.a { pcm converted channels 2 }
  bindings [ { slave a channel 0 } { slave a channel 1 } ]
  hint.description "Stereo"
}
pcm.telephone { type mulaw slave { pcm converted format S16 } hint.description "Telephone" }
)";

std::vector<std::string> health_of(ActiveRecordingChannels& channels) {
  const util::Overloaded describe{[](const health::Started&) -> std::string { return "started"; },
                                  [](const health::Failed& failed) { return failed.message; },
                                  [](const health::Ended&) -> std::string { return "ended"; }};
  std::vector<std::string> events;
  for (const auto& event : receive_all(channels.health_rx)) {
    events.push_back(std::visit(describe, event));
  }
  return events;
}

std::string start_error(AudioRecorder& recorder) {
  const auto channels = recorder.start_recording();
  return channels ? "started" : channels.error();
}

std::string device_list() { return json::compact(json::encode(*recorder::get_input_devices())); }

TEST(Recorder, RecordsSpeechAsOpusAgainAndAgain) {
  const SoundServer sound;
  AudioRecorder recorder({});
  for (int round = 0; round < 2; ++round) {
    auto channels = recorder.start_recording();
    ASSERT_TRUE(channels) << channels.error();
    EXPECT_EQ(start_error(recorder), "Already recording");
    EXPECT_TRUE(recorder.is_recording());
    EXPECT_TRUE(sound.is_capturing());
    EXPECT_EQ(recorder.get_actual_device_name(), "default");
    EXPECT_FALSE(recorder.used_fallback_device());

    sound.say("Hello");
    recorder.stop_recording();
    EXPECT_FALSE(recorder.is_recording());
    EXPECT_TRUE(eventually([&] { return !sound.is_capturing(); }));
    EXPECT_GT(loudness(decode_opus(data_of(receive_all(channels->audio_rx)))), 200);
    EXPECT_THAT(health_of(*channels), ElementsAre("started", "ended"));
  }

  const LogCapture log;
  recorder.stop_recording();
  EXPECT_THAT(log.lines(), ElementsAre());
}

/// The milliseconds of `samples` in 10 ms pieces that are about as loud as a tone at half scale.
int loud_ms(std::span<const std::int16_t> samples) {
  int loud = 0;
  for (; samples.size() >= 160; samples = samples.subspan(160)) {
    loud += loudness(samples.first(160)) > 10'000 ? 10 : 0;
  }
  return loud;
}

TEST(Recorder, AStopInTheReadersSleepStillDeliversAllThatWasHeard) {
  const SoundServer sound;
  AudioRecorder recorder({.encoding = AudioEncoding::Pcm16Bit});
  for (int round = 0; round < 3; ++round) {
    auto channels = recorder.start_recording().value();
    // Past the start, when the reader sleeps between reads, and stopped at once after the tone.
    sound.hum(300ms);
    sound.hum(700ms);
    recorder.stop_recording();
    const auto heard = decode_pcm(data_of(receive_all(channels.audio_rx)));
    // Each tone's first and last pieces may be only partly loud.
    EXPECT_GE(loud_ms(heard), 1000 - 40) << "round " << round;
  }
}

TEST(Recorder, ConvertsWhatADeviceInsistsOn) {
  const SoundServer sound(kFussyDevices);
  for (const auto& [device, config] : {std::pair("pulse", "16000Hz, 1 channel(s), format=I16"),
                                       {"floats", "16000Hz, 1 channel(s), format=F32"},
                                       {"stereo", "16000Hz, 2 channel(s), format=I16"}}) {
    SCOPED_TRACE(device);
    const LogCapture log;
    AudioRecorder recorder({.device_name = device, .encoding = AudioEncoding::Pcm16Bit});
    auto channels = recorder.start_recording();
    ASSERT_TRUE(channels) << channels.error();
    sound.say("Yes");
    recorder.stop_recording();

    EXPECT_EQ(recorder.get_actual_device_name(), device);
    EXPECT_TRUE(log.contains(fmt::format(
        "INFO Using config: {}, encoding=Pcm16Bit, frame_size=320samples, resample_ratio=1.00",
        config)));
    const auto chunks = data_of(receive_all(channels->audio_rx));
    EXPECT_EQ(chunks.at(0).size(), 640);
    EXPECT_GT(loudness(decode_pcm(chunks)), 200);
  }
}

TEST(Recorder, OpensOnlyListedDevices) {
  const TempDir dir;
  const SoundServer sound(R"(
    pcm.null { type null hint.description "Nothing" }
    pcm.unplugged { type pulse server "unix:/nonexistent" hint.description "Unplugged" }
    pcm.tee { @args [ FILE ] @args.FILE.type string type file slave.pcm pulse file $FILE })");
  for (const std::string& name : std::vector<std::string>{
           "missing", "", "Pulse", "null", "unplugged", "tee:" + (dir / "written").string()}) {
    SCOPED_TRACE(name);
    const LogCapture log;
    AudioRecorder recorder({.device_name = name});
    EXPECT_EQ(start_error(recorder), "started");
    EXPECT_TRUE(recorder.used_fallback_device());
    EXPECT_EQ(recorder.get_actual_device_name(), "default");
    EXPECT_TRUE(
        log.contains("WARN Selected device '" + name + "' not found, falling back to default"));
  }
  EXPECT_THAT(dir.names(), ElementsAre());
}

TEST(Recorder, StaysIdleAfterAFailedStart) {
  AudioRecorder recorder({});
  EXPECT_EQ(start_error(recorder), "没有可用的默认输入设备");
  EXPECT_FALSE(recorder.is_recording());

  const SoundServer sound(kFussyDevices);
  AudioRecorder telephone({.device_name = "telephone"});
  EXPECT_EQ(start_error(telephone), "不支持的音频采样格式: MU_LAW");
  AudioRecorder odd_rate({.sample_rate = 12'345});
  EXPECT_EQ(start_error(odd_rate), "Opus 编码器初始化失败: invalid argument");
  EXPECT_FALSE(sound.is_capturing());
  EXPECT_EQ(start_error(recorder), "started");
}

TEST(Recorder, ReplacingItEndsTheRecordingAndClosesThePipeline) {
  const SoundServer sound;
  AudioRecorder recorder({});
  auto channels = recorder.start_recording();
  ASSERT_TRUE(channels) << channels.error();
  auto pipeline = AudioPipeline::spawn_from_recorder(std::move(channels->audio_rx), 32);
  ASSERT_TRUE(runtime::block_on(pipeline.receiver.pop()));

  recorder = AudioRecorder({});
  EXPECT_FALSE(recorder.is_recording());
  EXPECT_NO_THROW(decode_opus(receive_all(pipeline.receiver)));
  EXPECT_TRUE(eventually([&] { return !sound.is_capturing(); }));
}

TEST(Recorder, ReportsALostDeviceOnce) {
  const SoundServer sound;
  const LogCapture log;
  AudioRecorder recorder({});
  auto channels = recorder.start_recording();
  ASSERT_TRUE(channels) << channels.error();

  kill(sound.pid(), SIGKILL);
  ASSERT_TRUE(eventually([&] { return log.contains("ERROR 音频流异常: "); }));
  recorder.stop_recording();
  EXPECT_THAT(health_of(*channels), ElementsAre("started", StartsWith("音频流异常: "), "ended"));
}

TEST(Recorder, AThreadLeftBehindAtTheStartSparesTheNextRecording) {
  const SoundServer sound;
  const LogCapture log;
  AudioRecorder recorder({});
  kill(sound.pid(), SIGSTOP);
  EXPECT_EQ(start_error(recorder), "等待音频录制器启动超时");
  EXPECT_FALSE(recorder.is_recording());

  kill(sound.pid(), SIGCONT);
  auto channels = recorder.start_recording();
  ASSERT_TRUE(channels) << channels.error();
  ASSERT_TRUE(eventually([&] { return log.contains("Recording thread ended"); }));
  sound.say("Yes");
  EXPECT_TRUE(recorder.is_recording());
  recorder.stop_recording();
  EXPECT_GT(loudness(decode_opus(data_of(receive_all(channels->audio_rx)))), 200);
  EXPECT_TRUE(eventually([&] { return !sound.is_capturing(); }));
}

TEST(Recorder, StopsThoughTheSoundServerHangs) {
  const SoundServer sound;
  AudioRecorder recorder({});
  auto channels = recorder.start_recording();
  ASSERT_TRUE(channels) << channels.error();

  kill(sound.pid(), SIGSTOP);
  recorder.stop_recording();
  kill(sound.pid(), SIGCONT);
  // A late "ended" would fail whichever dictation runs by then.
  EXPECT_THAT(health_of(*channels), ElementsAre("started"));
  EXPECT_TRUE(eventually([&] { return !sound.is_capturing(); }));
}

TEST(InputDevices, ListsWorkingMicrophonesDefaultFirstAndQuietly) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(device_list(), "[]");

  const SoundServer sound(R"(
    pcm.Beta { type pulse hint.description "Beta" }
    pcm.alsa { type pulse hint.description "Alsa" }
    pcm.null { type null hint.description "Nothing" }
    pcm.jack { type jack name probe capture_ports.0 "system:capture_1" hint.description "No server" }
    pcm.speaker { type asym playback.pcm pulse hint.description "Speaker" })");
  EXPECT_EQ(device_list(), R"([{"name":"default","is_default":true},)"
                           R"({"name":"alsa","is_default":false},)"
                           R"({"name":"Beta","is_default":false},)"
                           R"({"name":"pulse","is_default":false}])");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace talvora::audio
