#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "audio/types.hpp"
#include "runtime/runtime.hpp"

namespace talvora::test {

/// The 16 kHz mono samples of a recording's Opus packets. Throws unless each holds 20 ms.
std::vector<std::int16_t> decode_opus(const std::vector<audio::Bytes>& packets);

/// The samples of a recording's PCM chunks.
std::vector<std::int16_t> decode_pcm(const std::vector<audio::Bytes>& chunks);

/// Speech that the local server's recogniser understands, as a 16 kHz mono WAV file: flite's
/// voice "slt". (It takes espeak-ng's voices for mostly other words.)
void write_clear_speech(const std::string& text, const std::filesystem::path& file);
/// The same as samples.
std::vector<std::int16_t> clear_speech(const std::string& text);

/// The Opus packets of 20 ms that a recording of `samples` sends.
std::vector<audio::Bytes> encode_opus(std::span<const std::int16_t> samples);

/// The root mean square: about 0 for silence, above 500 for speech.
double loudness(std::span<const std::int16_t> samples);

/// Everything that a queue delivers until it closes.
template <class Receiver>
auto receive_all(Receiver& receiver) {
  std::vector<typename decltype(runtime::block_on(receiver.pop()))::value_type> items;
  while (auto item = runtime::block_on(receiver.pop())) items.push_back(std::move(*item));
  return items;
}

/// The data of the chunks; throws unless they are numbered 0, 1, 2…
std::vector<audio::Bytes> data_of(const std::vector<audio::AudioChunk>& chunks);

}  // namespace talvora::test
