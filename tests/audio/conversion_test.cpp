/*
 * Pins down the arithmetic that turns device samples into 16-bit mono at the target rate. Mixing
 * averages the channels of each frame after centring or scaling them, and resampling picks
 * existing samples by position without interpolating. The cases concentrate on rounding, range
 * limits and incomplete frames.
 */
#include "audio/conversion.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

namespace talvora::audio {
namespace {

using testing::ElementsAre;

template <class Sample>
std::vector<std::int16_t> mono(std::size_t channels, const std::vector<Sample>& samples) {
  return to_mono(std::span(samples), channels);
}

TEST(ToMono, MixesSignedSamplesTowardZero) {
  EXPECT_THAT(mono<std::int16_t>(1, {-32768, 0, 32767}), ElementsAre(-32768, 0, 32767));
  // (100 + 201) / 2 is 150.5 and its negative -150.5; both lose the fraction toward zero.
  EXPECT_THAT(mono<std::int16_t>(2, {100, 201, -100, -201}), ElementsAre(150, -150));
  // The last frame lacks a channel but is still divided by two, so 50 becomes 25.
  EXPECT_THAT(mono<std::int16_t>(2, {100, 200, 300, 400, 50}), ElementsAre(150, 350, 25));
  // The sum of 98,301 does not fit into 16 bits, so it has to be formed in a wider type.
  EXPECT_THAT(mono<std::int16_t>(3, {32767, 32767, 32767}), ElementsAre(32767));
}

TEST(ToMono, CentresUnsignedSamples) {
  EXPECT_THAT(mono<std::uint16_t>(1, {0, 32768, 65535}), ElementsAre(-32768, 0, 32767));
  // Centring subtracts 32768 first: 0 and 65535 become -32768 and 32767, whose sum of -1 halves to
  // 0. The lone 32868 becomes 100, then 50.
  EXPECT_THAT(mono<std::uint16_t>(2, {0, 65535, 0, 0, 32868}), ElementsAre(0, -32768, 50));
}

TEST(ToMono, ClampsFloatsAfterMixing) {
  // The scale is 32767, so -1.0 gives -32767 and only values beyond it reach -32768. NaN becomes
  // silence.
  EXPECT_THAT(mono<float>(1, {1.5f, -1.0f, -2.0f, -0.5f, NAN, INFINITY}),
              ElementsAre(32767, -32767, -32768, -16383, 0, 32767));
  // Clamping before mixing would turn 2.0 and -1.0 into 0; averaged first they give 0.5, or 16383.
  // The two infinities cancel to NaN and so to 0.
  EXPECT_THAT(mono<float>(2, {2.0f, -1.0f, INFINITY, -INFINITY, 1.0f}),
              ElementsAre(16383, 0, 16383));
}

TEST(Resample, PicksSamplesByTheRatio) {
  std::vector<std::int16_t> ramp(1024);
  std::iota(ramp.begin(), ramp.end(), 0);
  // The length is rounded down, 11 / 3 to 3, and sample i is taken from position i times the
  // ratio.
  EXPECT_THAT(resample(std::span(ramp).first(11), 3.0), ElementsAre(0, 3, 6));
  EXPECT_THAT(resample(std::span(ramp).first(3), 0.5), ElementsAre(0, 0, 1, 1, 2, 2));
  const auto from_44100 = resample(ramp, 2.75625);
  ASSERT_EQ(from_44100.size(), 371);
  // The last index is 370, and 370 × 2.75625 is 1019.8, cut to 1019.
  EXPECT_EQ(from_44100.back(), 1019);
}

TEST(Resample, MakesAWholeFrameOfTwentyMillisecondsAtTheCommonRates) {
  // A fiftieth of a second must give exactly 320 samples; one lost to floating-point rounding
  // would leave an Opus frame short.
  for (const int rate : {8'000, 22'050, 32'000, 44'100, 48'000, 88'200, 96'000}) {
    EXPECT_EQ(resample(std::vector<std::int16_t>(rate / 50), rate / 16'000.0).size(), 320) << rate;
  }
}

}  // namespace
}  // namespace talvora::audio
