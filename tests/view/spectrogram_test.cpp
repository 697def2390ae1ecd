#include "view/spectrogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "view_fixtures.h"

namespace {

using view::Spectrogram;
using view::SpectrogramRequest;

SpectrogramRequest requestFor(double seconds, int columns, int rows) {
  SpectrogramRequest request;
  request.t1 = seconds;
  request.columns = columns;
  request.rows = rows;
  return request;
}

view::FrequencyAxis axisOf(const SpectrogramRequest& request) {
  return {request.low, request.high, 0, static_cast<double>(request.rows)};
}

int loudestRow(const Spectrogram& s, int column, int from = 0, int to = -1) {
  if (to < 0) to = s.rows;
  int best = from;
  for (int r = from; r < to; ++r)
    if (s.level(column, r) > s.level(column, best)) best = r;
  return best;
}

// The middle of the ridge at the loudest row: of the rows next to it within
// 1 dB of it, where a line is several rows thick.
double ridgeRow(const Spectrogram& s, int column) {
  const int top = loudestRow(s, column);
  const float level = s.level(column, top);
  int first = top, last = top;
  while (first > 0 && s.level(column, first - 1) > level - 1) --first;
  while (last + 1 < s.rows && s.level(column, last + 1) > level - 1) ++last;
  return (first + last) / 2.0;
}

int loudestColumn(const Spectrogram& s, int row, int from, int to) {
  int best = from;
  for (int c = from; c < to; ++c)
    if (s.level(c, row) > s.level(best, row)) best = c;
  return best;
}

view::MonoSound mix(const view::MonoSound& a, const view::MonoSound& b) {
  view::MonoSound sum = a;
  for (std::size_t i = 0; i < sum.samples.size(); ++i)
    sum.samples[i] = static_cast<std::int16_t>(sum.samples[i] + b.samples[i]);
  return sum;
}

// Equal amplitudes are drawn at the same level, their power relative to full
// scale, across the whole range and where the window lengths are blended.
TEST(Spectrogram, EqualSinesLieOnTheirRowsAtTheSameLevel) {
  // A second from the middle of three, where every window is full.
  SpectrogramRequest request = requestFor(2.0, 20, 600);
  request.t0 = 1.0;
  const view::FrequencyAxis axis = axisOf(request);
  for (double hz :
       {56.0, 80.0, 110.0, 150.0, 200.0, 300.0, 520.0, 1000.0, 2500.0, 5000.0, 8000.0}) {
    const Spectrogram s = view::computeSpectrogram(view_testing::tone(hz, 3.0, 0.5), request);
    for (int c = 4; c < 16; ++c) {
      ASSERT_NEAR(ridgeRow(s, c), axis.row(hz), 1) << hz;
      // Half of full scale is 6.02 dB below it.
      EXPECT_NEAR(s.level(c, loudestRow(s, c)), -6.02, 0.5) << hz << " Hz, column " << c;
    }
    EXPECT_LT(s.level(10, axis.row(hz * 1.5)), -60) << hz;
    // The long windows read the sound thinned out; nothing high folds down
    // into their rows.
    if (hz > 2000) {
      for (int r = axis.row(700.0); r < request.rows; ++r)
        ASSERT_LT(s.level(10, r), -70) << hz << " Hz at " << axis.hertz(r + 0.5) << " Hz";
    }
  }
}

// White noise has no seams: from A1 to C9, no row's mean level steps away
// from its neighbour's by more than four times the noise's own row-to-row
// spread around it (the root mean square of the steps within 30 rows).
TEST(Spectrogram, WhiteNoiseHasNoSeams) {
  view::MonoSound noise;
  noise.samples.resize(10 * view::kSampleRate);
  std::mt19937 random(7);
  std::normal_distribution<double> normal(0.0, 3000.0);
  for (auto& sample : noise.samples)
    sample = static_cast<std::int16_t>(std::lround(normal(random)));
  const SpectrogramRequest request = requestFor(10.0, 250, 600);
  const Spectrogram s = view::computeSpectrogram(noise, request);
  std::vector<double> mean(600, 0.0), step(599, 0.0);
  for (int r = 0; r < s.rows; ++r)
    for (int c = 10; c < 240; ++c) mean[r] += s.level(c, r) / 230.0;
  for (int r = 0; r + 1 < s.rows; ++r) step[r] = mean[r] - mean[r + 1];
  const int a1 = axisOf(request).row(55.0);
  for (int r = 0; r < a1; ++r) {
    double squares = 0;
    int count = 0;
    for (int n = std::max(0, r - 30); n <= std::min(598, r + 30); ++n)
      if (n != r) squares += step[n] * step[n], ++count;
    EXPECT_LT(std::abs(step[r]), 4 * std::sqrt(squares / count))
        << "row " << r << ": " << mean[r] << " dB against " << mean[r + 1] << " dB";
  }
}

// A click is drawn at its instant and no wider than 50 ms at every height
// above 200 Hz; from 100 Hz it stands within 30 ms of its instant.
TEST(Spectrogram, AClickIsAThinStreakAtItsInstant) {
  view::MonoSound sound;
  sound.samples.assign(2 * view::kSampleRate, 0);
  sound.samples[view::kSampleRate] = 30000;                      // at 1 s
  const SpectrogramRequest request = requestFor(2.0, 400, 300);  // 5 ms columns
  const view::FrequencyAxis axis = axisOf(request);
  const Spectrogram s = view::computeSpectrogram(sound, request);
  for (int r = 0; r < axis.row(100.0); ++r) {
    const int loudest = loudestColumn(s, r, 0, 400);
    EXPECT_NEAR(loudest, 200, 6) << axis.hertz(r) << " Hz";
    if (axis.hertz(r) < 200) continue;
    int wide = 0;
    for (int c = 0; c < 400; ++c) wide += s.level(c, r) > s.level(loudest, r) - 20;
    EXPECT_LE(wide, 10) << axis.hertz(r) << " Hz";
  }
}

// Two steady tones a semitone apart at 110 Hz are two lines with a deep gap between.
TEST(Spectrogram, TellsASemitoneApartAt110Hz) {
  for (double hz : {110.0}) {
    const double upper = hz * std::pow(2.0, 1 / 12.0);
    const view::MonoSound sound =
        mix(view_testing::tone(hz, 2.0, 0.3), view_testing::tone(upper, 2.0, 0.3));
    const SpectrogramRequest request = requestFor(2.0, 8, 900);
    const view::FrequencyAxis axis = axisOf(request);
    const Spectrogram s = view::computeSpectrogram(sound, request);
    for (int c = 2; c < 6; ++c) {
      const float dip = s.level(c, axis.row(hz * std::pow(2.0, 1 / 24.0)));
      EXPECT_GT(s.level(c, axis.row(hz)) - dip, 20) << hz;
      EXPECT_GT(s.level(c, axis.row(upper)) - dip, 20) << hz;
    }
  }
}

// A voice gliding two octaves a second, as a quick rise of speech does, is
// drawn where it is in every frame of 1/60 s, two fifths of a semitone
// further each frame (5.5 rows here).
TEST(Spectrogram, FollowsAGlideFrameByFrame) {
  for (double from : {150.0, 400.0}) {
    view::MonoSound sound;
    sound.samples.resize(view::kSampleRate);  // to four times `from`
    double phase = 0;
    const auto hertzAt = [from](double t) { return from * std::pow(2.0, 2 * t); };
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
      phase += 2 * M_PI * hertzAt(static_cast<double>(i) / view::kSampleRate) / view::kSampleRate;
      sound.samples[i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(phase)));
    }
    const SpectrogramRequest request = requestFor(1.0, 60, 1200);
    const view::FrequencyAxis axis = axisOf(request);
    const Spectrogram s = view::computeSpectrogram(sound, request);
    for (int c = 6; c < 54; ++c)
      EXPECT_NEAR(ridgeRow(s, c), axis.row(hertzAt((c + 0.5) / 60.0)), 2.5)
          << from << " Hz, frame " << c;
  }
}

// A tone sounding in every other 1/60 s: columns of 1/120 s see it come and go.
TEST(Spectrogram, TellsFramesOfASixtiethApart) {
  for (double hz : {1000.0, 3000.0}) {
    view::MonoSound sound = view_testing::tone(hz, 1.0, 0.5);
    for (std::size_t i = 0; i < sound.samples.size(); ++i)
      if ((i / 735) % 2 == 1) sound.samples[i] = 0;
    const SpectrogramRequest request = requestFor(1.0, 120, 400);
    const Spectrogram s = view::computeSpectrogram(sound, request);
    const int row = axisOf(request).row(hz);
    // Sixtieth j sounds for even j and covers columns 2j and 2j + 1.
    for (int j = 10; j < 58; j += 6) {
      const float sounding = std::max(s.level(2 * j, row), s.level(2 * j + 1, row));
      const float silent = std::min(s.level(2 * j + 2, row), s.level(2 * j + 3, row));
      EXPECT_GT(sounding - silent, 10) << hz << " Hz, sixtieth " << j;
    }
  }
}

// Speech-like pulses: 0.3 s of sound, 0.3 s of silence, four times over.
// `voiced` is a 120 Hz tone with six harmonics, otherwise white noise.
view::MonoSound pulses(bool voiced) {
  view::MonoSound sound;
  sound.samples.assign(static_cast<std::size_t>(2.4 * view::kSampleRate), 0);
  std::mt19937 random(11);
  std::normal_distribution<double> normal(0.0, 3000.0);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const double t = static_cast<double>(i) / view::kSampleRate;
    if (std::fmod(t, 0.6) >= 0.3) continue;
    double value = normal(random);
    if (voiced) {
      value = 0;
      for (int k = 1; k <= 6; ++k) value += 0.3 / k * 32767 * std::sin(2 * M_PI * 120 * k * t);
    }
    sound.samples[i] = static_cast<std::int16_t>(std::lround(value));
  }
  return sound;
}

// The low notes stop where their sound does: 50 ms after each pulse ends,
// and until 50 ms before the next, every row below 250 Hz is at least 40 dB
// under the pulses' loudest there, after the last one too.
TEST(Spectrogram, LowRowsFallSilentInAPause) {
  for (bool voiced : {true, false}) {
    const SpectrogramRequest request = requestFor(2.4, 480, 300);  // 5 ms columns
    const view::FrequencyAxis axis = axisOf(request);
    const Spectrogram s = view::computeSpectrogram(pulses(voiced), request);
    const int top = axis.row(250.0);
    float sounding = view::kSilentDb;
    for (int c = 0; c < 480; ++c)
      if (std::fmod(c * 0.005, 0.6) < 0.3)
        for (int r = top; r < s.rows; ++r) sounding = std::max(sounding, s.level(c, r));
    ASSERT_GT(sounding, -60) << voiced;
    for (int pause = 0; pause < 4; ++pause)
      for (int c = 120 * pause + 70; c < 120 * pause + 110; ++c)
        for (int r = top; r < s.rows; ++r)
          ASSERT_LT(s.level(c, r), sounding - 40)
              << (voiced ? "tone" : "noise") << " at " << c * 0.005 << " s, " << axis.hertz(r + 0.5)
              << " Hz";
  }
}

// Where the long window hands over to the shorter one, pulses of noise keep
// a smooth texture: no row's mean level over the sound and its pauses steps
// from its neighbour's by more than four times the spread of the steps
// around it (as for white noise, from 130 to 300 Hz).
TEST(Spectrogram, PulsesHaveNoSeamWhereTheLongWindowEnds) {
  const SpectrogramRequest request = requestFor(2.4, 480, 600);
  const view::FrequencyAxis axis = axisOf(request);
  const Spectrogram s = view::computeSpectrogram(pulses(false), request);
  std::vector<double> mean(600, 0.0), step(599, 0.0);
  for (int r = 0; r < s.rows; ++r)
    for (int c = 0; c < 480; ++c) mean[r] += s.level(c, r) / 480.0;
  for (int r = 0; r + 1 < s.rows; ++r) step[r] = mean[r] - mean[r + 1];
  for (int r = axis.row(300.0); r < axis.row(130.0); ++r) {
    double squares = 0;
    int count = 0;
    for (int n = r - 30; n <= r + 30; ++n)
      if (n != r) squares += step[n] * step[n], ++count;
    EXPECT_LT(std::abs(step[r]), 4 * std::sqrt(squares / count))
        << axis.hertz(r + 0.5) << " Hz: " << mean[r] << " dB against " << mean[r + 1] << " dB";
  }
}

// Zoomed in, the picture is worked out again at the finer columns rather
// than stretched: two clicks 30 ms apart, one column in a ten-second view,
// are two streaks with a gap between in a tenth of a second.
TEST(Spectrogram, ZoomingInShowsWhatAWideColumnHolds) {
  view::MonoSound sound;
  sound.samples.assign(10 * view::kSampleRate, 0);
  const long first = 5 * view::kSampleRate;
  sound.samples[static_cast<std::size_t>(first)] = 30000;
  sound.samples[static_cast<std::size_t>(first + 1323)] = 30000;  // 30 ms later
  SpectrogramRequest request = requestFor(10.0, 200, 200);
  const int row = axisOf(request).row(3000.0);
  const Spectrogram whole = view::computeSpectrogram(sound, request);
  EXPECT_LE(loudestColumn(whole, row, 0, 200), 100);
  EXPECT_GE(loudestColumn(whole, row, 0, 200), 99);
  request.t0 = 4.95;
  request.t1 = 5.05;  // half a millisecond a column
  const Spectrogram zoomed = view::computeSpectrogram(sound, request);
  const float a = zoomed.level(100, row), b = zoomed.level(160, row);
  EXPECT_GT(std::min(a, b) - zoomed.level(130, row), 20);
}

// However wide a column, a short burst in it keeps its level.
TEST(Spectrogram, AShortBurstKeepsItsLevelInAWideColumn) {
  view::MonoSound sound;
  sound.samples.assign(60 * view::kSampleRate, 0);
  const view::MonoSound burst = view_testing::tone(1000.0, 0.05, 0.5);
  std::copy(burst.samples.begin(), burst.samples.end(),
            sound.samples.begin() + 30 * view::kSampleRate);
  const Spectrogram s = view::computeSpectrogram(sound, requestFor(60.0, 12, 300));
  EXPECT_NEAR(s.peak, -6.02, 3);
}

TEST(Spectrogram, SilenceAndEmptyRequestsAreQuiet) {
  view::MonoSound silence;
  silence.samples.assign(44100, 0);
  SpectrogramRequest request = requestFor(1.0, 8, 50);
  const Spectrogram s = view::computeSpectrogram(silence, request);
  EXPECT_EQ(s.peak, view::kSilentDb);
  request.columns = 0;
  EXPECT_TRUE(view::computeSpectrogram(silence, request).levels.empty());
  request.columns = 3;
  request.t1 = request.t0;  // no time at all
  EXPECT_EQ(view::computeSpectrogram(silence, request).peak, -200);
}

}  // namespace
