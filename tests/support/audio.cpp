/*
 * Converts between recordings and plain samples: Opus packets and PCM chunks are decoded, and
 * speech that flite writes to a WAV file is read back. Samples can also go through the real chunk
 * encoder, whose queue is drained by receive_all and checked for gaps by data_of. Malformed input
 * ends in an exception.
 */
#include "support/audio.hpp"

#include <opus.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "audio/chunk_encoder.hpp"
#include "support/child.hpp"

namespace talvora::test {

std::vector<std::int16_t> decode_opus(const std::vector<audio::Bytes>& packets) {
  // One decoder serves all packets, because Opus carries state from frame to frame.
  const std::unique_ptr<OpusDecoder, void (*)(OpusDecoder*)> decoder(
      opus_decoder_create(16'000, 1, nullptr), opus_decoder_destroy);
  std::vector<std::int16_t> samples;
  for (const audio::Bytes& packet : packets) {
    // 320 samples are 20 ms at 16 kHz. A shorter packet gives a smaller count and a longer one a
    // negative error code, so both fail the comparison below.
    std::array<std::int16_t, 320> frame;
    const int count =
        opus_decode(decoder.get(), packet.data(), packet.size(), frame.data(), frame.size(), 0);
    // An empty packet would decode as a lost frame.
    if (packet.empty() || count != std::ssize(frame)) {
      throw std::runtime_error("not an Opus packet of 20 ms");
    }
    samples.insert(samples.end(), frame.begin(), frame.end());
  }
  return samples;
}

std::vector<std::int16_t> decode_pcm(const std::vector<audio::Bytes>& chunks) {
  std::vector<std::int16_t> samples;
  for (const audio::Bytes& chunk : chunks) {
    for (std::size_t i = 0; i < chunk.size(); i += 2) {
      // The low byte comes first: 0x34, 0x12 gives 0x1234. With an odd number of bytes, at()
      // throws on the missing one.
      samples.push_back(static_cast<std::int16_t>(chunk[i] | chunk.at(i + 1) << 8));
    }
  }
  return samples;
}

void write_clear_speech(const std::string& text, const std::filesystem::path& file) {
  const Finished flite = run({"flite", "-voice", "slt", "-t", text, "-o", file});
  if (flite.exit_code != 0) throw std::runtime_error("flite failed: " + flite.output);
}

std::vector<std::int16_t> clear_speech(const std::string& text) {
  const TempDir dir;
  write_clear_speech(text, dir / "speech.wav");
  const std::string wav = dir.read("speech.wav");
  // flite writes one "fmt " chunk of 16-bit mono at 16 kHz, then the "data" chunk.
  const std::size_t data = wav.find("data");
  if (wav.compare(0, 4, "RIFF") != 0 || data == std::string::npos) {
    throw std::runtime_error("flite wrote no WAV file");
  }
  // The 8 bytes are the chunk's name and its length field. With "data" at offset 36, a file of
  // 32,044 bytes holds 16,000 samples, which is one second.
  std::vector<std::int16_t> samples((wav.size() - data - 8) / 2);
  std::memcpy(samples.data(), wav.data() + data + 8, samples.size() * 2);
  return samples;
}

std::vector<audio::Bytes> encode_opus(std::span<const std::int16_t> samples) {
  // Nothing reads until the encoding is over, so a bounded queue could fill up.
  auto chunks = audio::ChunkChannel::create(audio::ChunkChannel::kUnbounded);
  {
    // The encoder owns the sender and takes it along at the end of this block. receive_all below
    // needs the queue to close, or it would wait on.
    auto encoder = audio::ChunkEncoder::create({}, std::move(chunks.sender)).value();
    encoder.process_audio_samples(samples, 1);
    encoder.flush();
  }
  return data_of(receive_all(chunks.receiver));
}

double loudness(std::span<const std::int16_t> samples) {
  double energy = 0;
  for (const double sample : samples) energy += sample * sample;
  // An empty span would otherwise divide zero by zero and give NaN.
  return samples.empty() ? 0 : std::sqrt(energy / samples.size());
}

std::vector<audio::Bytes> data_of(const std::vector<audio::AudioChunk>& chunks) {
  std::vector<audio::Bytes> data;
  for (const audio::AudioChunk& chunk : chunks) {
    if (chunk.sequence != data.size()) throw std::runtime_error("a chunk is out of sequence");
    data.push_back(chunk.data);
  }
  return data;
}

}  // namespace talvora::test
