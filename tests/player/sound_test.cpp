// What the models sound like: notes on the exact sample, pitch within a
// cent, aliases far down, stems that add up to the mix, nothing that clips.

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "player/chip_model.h"
#include "player/fm_model.h"
#include "player/mixer.h"
#include "player_fixture.h"

namespace player {
namespace {

using testing_support::renderText;
using testing_support::timelineOf;

constexpr double kPi = std::numbers::pi;

// |DTFT| of a Blackman-windowed stretch at `frequency`.
double magnitudeAt(const std::vector<std::int16_t>& x, std::size_t first, std::size_t count,
                   double frequency) {
  // A Blackman window over count samples starting at first, evaluated at one frequency in hertz
  // rather than at an FFT bin.
  std::complex<double> sum = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double w =
        0.42 - 0.5 * std::cos(2 * kPi * n / count) + 0.08 * std::cos(4 * kPi * n / count);
    sum += w * x[first + n] * std::polar(1.0, -2 * kPi * frequency * double(n) / kSampleRate);
  }
  return std::abs(sum);
}

// The strongest frequency within a semitone of `near`, by golden-section search.
double peakFrequency(const std::vector<std::int16_t>& x, std::size_t first, std::size_t count,
                     double near) {
  // The band runs a quarter tone either side of near. Sixty steps shrink it by 0.618^60, far finer
  // than a cent. The search assumes a single peak in the band.
  double low = near * std::exp2(-1.0 / 24), high = near * std::exp2(1.0 / 24);
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 60; ++i) {
    const double a = high - ratio * (high - low), b = low + ratio * (high - low);
    if (magnitudeAt(x, first, count, a) > magnitudeAt(x, first, count, b))
      high = b;
    else
      low = a;
  }
  return (low + high) / 2;
}

const std::vector<std::int16_t>& stemOf(const Rendering& r, int slot) {
  for (const Stem& stem : r.stems)
    if (stem.slot == slot) return stem.samples;
  // Thrown when the rendering has no stem for that slot.
  throw std::runtime_error("no stem");
}

TEST(Sound, NotesBeginAndEndOnTheExactSample) {
  // R%38 ends at sixtieth 24, A%38 at 48, on every chip; FM keeps ringing in
  // its release, so only its start is exact.
  const Rendering r =
      renderText("1 R%38 V15 A%38 R%20\n4 R%38 V15 A%38 R%20\n9 R%38 V15 A%38 R%20");
  ASSERT_EQ(r.mix.size(), static_cast<std::size_t>(735 * sixtiethOfTick(96, 120, 0)));
  // Slots 0, 3 and 8 are channels 1, 4 and 9.
  for (int slot : {0, 3, 8}) {
    const auto& stem = stemOf(r, slot);
    const auto loudest = [&](std::size_t from, std::size_t to) {
      int peak = 0;
      for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(stem[i])));
      return peak;
    };
    EXPECT_EQ(loudest(0, 24 * 735), 0) << slot;
    // The first 60 samples of the note must already be loud, which shows the note starts on
    // sixtieth 24 exactly.
    EXPECT_GT(loudest(24 * 735, 24 * 735 + 60), 500) << slot;
    EXPECT_GT(loudest(48 * 735 - 60, 48 * 735), 500) << slot;
    if (slot != 8) {
      EXPECT_EQ(loudest(48 * 735, stem.size()), 0) << slot;
    }
  }
}

TEST(Sound, SteadyNotesSoundTheModelsFrequencyWithinACent) {
  const struct {
    const char* text;
    int slot;
    Chip chip;
    int note;
    int detune;
    bool detuned;
  } cases[] = {
      {"1 V15 O4A%192", 0, Chip::psg, 57, 0, false},
      {"2 V9 O2C%192", 1, Chip::psg, 24, 0, false},
      {"4 V15 O4A%192", 3, Chip::scc, 57, 0, false},
      {"8 V12 @\\-5 O6E%192", 7, Chip::scc, 76, -5, true},
      {"9 V15 O4A%192", 8, Chip::fm, 57, 0, false},
      {"d V10 @\\128 O5A%192", 12, Chip::fm, 69, 128, true},
  };
  for (const auto& c : cases) {
    const Rendering r = renderText(c.text);
    const double expected = frequencyOf(c.chip, pitchOf(c.chip, c.note, c.detuned, c.detune));
    // The measurement skips the first 8820 samples (0.2 s) and reads the next 26460 (0.6 s), clear
    // of the attack.
    const double measured = peakFrequency(stemOf(r, c.slot), 8820, 26460, expected);
    // 1200 × log2 of the ratio gives the error in cents.
    EXPECT_LT(std::abs(1200 * std::log2(measured / expected)), 1.0) << c.text << ' ' << measured;
  }
}

// The strongest component that is not a harmonic, in dB below the fundamental.
double worstAliasDb(const std::vector<std::int16_t>& x, double fundamental) {
  constexpr int kSize = 32768;
  std::vector<double> in(kSize);
  std::vector<std::complex<double>> out(kSize / 2 + 1);
  for (int n = 0; n < kSize; ++n) {
    // A four-term Blackman-Harris window over 32768 samples starting 0.2 s in. Its low sidelobes
    // let a component 60 dB down show.
    const double w = 0.35875 - 0.48829 * std::cos(2 * kPi * n / kSize) +
                     0.14128 * std::cos(4 * kPi * n / kSize) -
                     0.01168 * std::cos(6 * kPi * n / kSize);
    in[n] = w * x[8820 + n];
  }
  fftw_plan plan = fftw_plan_dft_r2c_1d(kSize, in.data(),
                                        reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  // Each bin is 44100 / 32768, about 1.35 Hz wide.
  const double binHz = double(kSampleRate) / kSize;
  double fundamentalPower = 0, worst = 0;
  for (int k = 1; k <= kSize / 2; ++k) {
    const double f = k * binHz;
    const double harmonic = std::round(f / fundamental);
    // A bin within 8 bins of a multiple of the fundamental counts as part of that harmonic rather
    // than as an alias.
    const bool nearHarmonic = harmonic >= 1 && std::abs(f - harmonic * fundamental) < 8 * binHz;
    const double power = std::norm(out[k]);
    if (nearHarmonic && harmonic == 1) fundamentalPower = std::max(fundamentalPower, power);
    // Bins at or below 20 Hz are left out, so DC and low leakage are not counted as aliases.
    if (!nearHarmonic && f > 20) worst = std::max(worst, power);
  }
  return 10 * std::log10(worst / fundamentalPower);
}

TEST(Sound, AliasesOfAHighToneStayFarBelowItsFundamental) {
  // O7B: PSG period 28 and SCC period 27, both 3,995 Hz; a naive square would
  // fold its harmonics back at about -12 dB.
  for (const auto& [text, slot] : {std::pair{"1 V15 O7B%192", 0}, std::pair{"4 V15 O7B%192", 3}}) {
    const Rendering r = renderText(text);
    // Both lines measure against one fundamental, since the comment above gives both chips 3,995
    // Hz at O7B.
    EXPECT_LT(worstAliasDb(stemOf(r, slot), 111'860.78125 / 28), -60.0) << text;
  }
  // A user waveform with sharp edges too.
  WaveformSet square(1);
  // Half the table at +127 and half at -128 makes the sharpest edge a table can hold.
  for (int j = 0; j < 32; ++j) square[0][j] = j < 16 ? 127 : -128;
  const Rendering r = renderText("4 V15 O7B%192", true, square);
  EXPECT_LT(worstAliasDb(stemOf(r, 3), 111'860.78125 / 28), -60.0);
}

TEST(Sound, StemsAddUpToTheMixAndNothingClips) {
  // All thirteen channels at their loudest, the SCC on a full-scale square.
  WaveformSet square(1);
  for (int j = 0; j < 32; ++j) square[0][j] = j < 16 ? 127 : -128;
  std::string text;
  // One line per channel letter. Each plays a low, a high and a very low note at full volume.
  for (char letter : std::string(kChannelLetters))
    text += std::string(1, letter) + " V15 O2C%96 O5G%48 O1C%48\n";
  const Rendering r = renderText(text, true, square);
  ASSERT_EQ(r.stems.size(), 13u);
  int peak = 0;
  for (std::size_t i = 0; i < r.mix.size(); ++i) {
    int sum = 0;
    for (const Stem& stem : r.stems) sum += stem.samples[i];
    // Each stem is rounded on its own, so with 13 stems the sum may drift from the mix by a few
    // units, and 7 bounds that drift.
    EXPECT_LE(std::abs(sum - r.mix[i]), 7) << i;
    peak = std::max(peak, std::abs(int(r.mix[i])));
  }
  EXPECT_LT(peak, 32767);
  // The peak must reach above 8000, so headroom is not bought by making everything quiet.
  EXPECT_GT(peak, 8000);
  EXPECT_EQ(renderText(text, false, square).mix, r.mix);  // the same text, the same samples
}

TEST(Sound, MuteAndSoloChooseTheChannelsHeard) {
  const std::string text = "1 V15 C%96\n4 V15 E%96\n9 V15 G%96\n";
  const Rendering all = renderText(text);
  ChannelSet muted{}, soloed{};
  ASSERT_EQ(readChannelLetters("4", soloed), "");
  // Soloing channel 4 renders only its stem, and the mix equals that stem from the full render.
  const Rendering solo = renderText(text, true, {}, audibleChannels(muted, soloed));
  ASSERT_EQ(solo.stems.size(), 1u);
  EXPECT_EQ(solo.mix, stemOf(all, 3));
  ASSERT_EQ(readChannelLetters("9A", muted), "");
  EXPECT_TRUE(muted[8] && muted[9]);
  // Passing an empty solo set means the mute set alone decides what is heard.
  const ChannelSet heard = audibleChannels(muted, {});
  EXPECT_FALSE(heard[8]);
  EXPECT_TRUE(heard[0] && heard[3]);
  const Rendering rest = renderText(text, true, {}, heard);
  for (std::size_t i = 0; i < rest.mix.size(); ++i)
    EXPECT_LE(std::abs(rest.mix[i] - stemOf(all, 0)[i] - stemOf(all, 3)[i]), 1);
  // This letter string is refused with a message.
  EXPECT_NE(readChannelLetters("1e", muted), "");
}

TEST(Sound, FmInstrumentFiguresDecodeAsPublished) {
  const FmModel::Patch p = FmModel::decode({0x61, 0x41, 0x89, 0x03, 0xF1, 0xE4, 0x40, 0x13});
  EXPECT_TRUE(p.modulator.sustained);
  EXPECT_FALSE(p.carrier.sustained);
  EXPECT_EQ(p.totalLevel, 9);
  EXPECT_EQ(p.feedback, 3);
  EXPECT_EQ(p.modulator.attack, 15);
  EXPECT_EQ(p.modulator.decay, 1);
  EXPECT_EQ(p.modulator.sustainLevel, 4);
  EXPECT_EQ(p.modulator.release, 0);
  EXPECT_EQ(p.carrier.attack, 14);
  EXPECT_EQ(p.carrier.decay, 4);
  EXPECT_EQ(p.carrier.sustainLevel, 1);
  EXPECT_EQ(p.carrier.release, 3);
  EXPECT_EQ(p.carrier.multiple, 1.0);
  EXPECT_FALSE(p.carrier.halfSine || p.modulator.halfSine);
}

TEST(Sound, FmVolumeStepsAre3Decibels) {
  const Rendering loud = renderText("9 V15 O4A%192");
  const Rendering quiet = renderText("9 V13 O4A%192");
  // Both magnitudes are read at 440 Hz over the same 0.6 s, so their ratio reflects the volume
  // alone.
  const double ratio = magnitudeAt(stemOf(loud, 8), 8820, 26460, 440) /
                       magnitudeAt(stemOf(quiet, 8), 8820, 26460, 440);
  // V15 against V13 is two steps, so 6 dB at 3 dB a step.
  EXPECT_NEAR(20 * std::log10(ratio), 6.0, 0.2);
}

TEST(Sound, EveryFmInstrumentPlaysItsOwnFigures) {
  // The flute (4) is sustained: it holds while keyed. The piano (3) is
  // percussive: it keeps falling. Both start at about the same level.
  const auto levelAt = [](int instrument, int first) {
    const Rendering r = renderText("9 @" + std::to_string(instrument) + " V15 O4A%192");
    // The level is read over 4410 samples (0.1 s) starting at the given sample. 4410 is 0.1 s and
    // 35280 is 0.8 s, so each fall covers 0.7 s.
    return magnitudeAt(stemOf(r, 8), first, 4410, 440);
  };
  const double fluteFall = levelAt(4, 4410) / levelAt(4, 35280);
  const double pianoFall = levelAt(3, 4410) / levelAt(3, 35280);
  EXPECT_LT(20 * std::log10(fluteFall), 3.0);
  EXPECT_GT(20 * std::log10(pianoFall), 6.0);
  // Two instruments at one note give different sounds; 0 plays 15.
  EXPECT_NE(renderText("9 @1 V15 O4A%96").mix, renderText("9 @2 V15 O4A%96").mix);
  // An FM line with no @ command renders the same samples as @15.
  EXPECT_EQ(renderText("9 @15 V15 O4A%96").mix, renderText("9 V15 O4A%96").mix);
}

}  // namespace
}  // namespace player
