#include "view/spectrogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view_fixtures.h"

namespace {

using view::Spectrogram;
using view::SpectrogramRequest;

int loudestRow(const Spectrogram& s, int column) {
  int best = 0;
  for (int r = 1; r < s.rows; ++r)
    if (s.level(column, r) > s.level(column, best)) best = r;
  return best;
}

TEST(Spectrogram, ASteadyToneLiesOnItsRowAtItsLevel) {
  for (double hz : {110.0, 1000.0, 5000.0}) {
    const view::MonoSound sound = view_testing::tone(hz, 1.0, 0.5);
    SpectrogramRequest request;
    request.t1 = 1.0;
    request.columns = 20;
    request.rows = 600;
    const Spectrogram s = view::computeSpectrogram(sound, request);
    const view::FrequencyAxis axis{request.low, request.high, 0, 600};
    for (int c = 2; c < 18; ++c) EXPECT_NEAR(loudestRow(s, c), axis.row(hz), 1) << hz;
    // Half of full scale is 6 dB below it; between bins a Hann window loses
    // up to 1.42 dB.
    EXPECT_NEAR(s.level(10, axis.row(hz)), -6.02 - 0.71, 0.75) << hz;
    EXPECT_LT(s.level(10, axis.row(hz * 2)), -60) << hz;
  }
}

TEST(Spectrogram, TellsASemitoneAt110HzApart) {
  view::MonoSound sound = view_testing::tone(110.0, 2.0, 0.3);
  const view::MonoSound upper = view_testing::tone(110.0 * std::pow(2.0, 1 / 12.0), 2.0, 0.3);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] += upper.samples[i];
  SpectrogramRequest request;
  request.t1 = 2.0;
  request.columns = 4;
  request.rows = 900;
  const Spectrogram s = view::computeSpectrogram(sound, request);
  const view::FrequencyAxis axis{request.low, request.high, 0, 900};
  const double between = 110.0 * std::pow(2.0, 1 / 24.0);
  const float dip = s.level(2, axis.row(between));
  EXPECT_GT(s.level(2, axis.row(110.0)) - dip, 6);
  EXPECT_GT(s.level(2, axis.row(116.54)) - dip, 6);
}

TEST(Spectrogram, TellsFramesOfASixtiethApartAboveTheLowBands) {
  // 3 kHz sounding in every other 1/60 s: columns of 1/120 s see it come and go.
  view::MonoSound sound = view_testing::tone(3000.0, 1.0, 0.5);
  for (std::size_t i = 0; i < sound.samples.size(); ++i)
    if ((i / 735) % 2 == 1) sound.samples[i] = 0;
  SpectrogramRequest request;
  request.t1 = 1.0;
  request.columns = 120;
  request.rows = 400;
  const Spectrogram s = view::computeSpectrogram(sound, request);
  const int row = view::FrequencyAxis{request.low, request.high, 0, 400}.row(3000.0);
  // Sixtieth j sounds for even j and covers columns 2j and 2j + 1.
  for (int j = 10; j < 58; j += 6) {
    const float sounding = std::max(s.level(2 * j, row), s.level(2 * j + 1, row));
    const float silent = std::min(s.level(2 * j + 2, row), s.level(2 * j + 3, row));
    EXPECT_GT(sounding - silent, 10) << j;
  }
}

TEST(Spectrogram, SilenceAndEmptyRequestsAreQuiet) {
  view::MonoSound silence;
  silence.samples.assign(44100, 0);
  SpectrogramRequest request;
  request.columns = 8;
  request.rows = 50;
  const Spectrogram s = view::computeSpectrogram(silence, request);
  EXPECT_EQ(s.peak, view::kSilentDb);
  request.columns = 0;
  EXPECT_TRUE(view::computeSpectrogram(silence, request).levels.empty());
  request.columns = 3;
  request.t1 = request.t0;  // no time at all
  EXPECT_EQ(view::computeSpectrogram(silence, request).peak, -200);
}

}  // namespace
