// The search finds the truth where the truth is known: MML rendered by the
// preview and given back comes back as the same notes, volumes, waveforms
// and instruments.

#include "imitate/imitate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "player/compare.h"
#include "player_fixture.h"

namespace imitate {
namespace {

using testing_support::renderText;
using testing_support::timelineOf;

// Runs imitateSound with the given chip and channel count, unit 60, two threads and a null third
// argument. A status other than done fails the calling test, but the result is returned anyway.
Imitation imitated(const std::vector<std::int16_t>& sound, player::Chip chip, int channels = 3) {
  ImitateSettings settings;
  settings.chip = chip;
  settings.channels = channels;
  settings.unit = 60;
  settings.threads = 2;
  Imitation result;
  EXPECT_EQ(imitateSound(sound, settings, nullptr, result), ImitateStatus::done);
  return result;
}

// How often each (note, volume, program) sounds on each channel, in sixtieths.
using Sounding = std::map<std::tuple<int, int, int, int>, int>;  // slot, note, volume, program
// Rests are read with note -1, so only sounding events are summed, keyed by slot, note, volume and
// program.
Sounding soundingOf(const std::string& text) {
  player::MmlSong song;
  EXPECT_EQ(player::readMml(text, "imitated.txt", song), "") << text;
  Sounding sounding;
  for (const player::MmlStream& stream : song.streams)
    for (const player::MmlEvent& e : stream.events)
      if (e.note >= 0) sounding[{stream.slot, e.note, e.volume, e.program}] += e.ticks;
  return sounding;
}

// The (slot, note, volume, program) that sounds longest, and its share of
// the ticks sounding, each tick weighted by the amplitude of its volume
// (3 dB a step, so that an inaudible doubling counts for little).
std::pair<std::tuple<int, int, int, int>, double> longest(const Sounding& sounding) {
  double total = 0, most = 0;
  std::tuple<int, int, int, int> best{};
  for (const auto& [what, ticks] : sounding) {
    // Volume 15 weighs 1 per tick and volume 13 weighs 10^(−0.3), about 0.50, so a loud part
    // outweighs a quiet part of the same length.
    const double weight = ticks * std::pow(10.0, (std::get<2>(what) - 15) * 3.0 / 20.0);
    total += weight;
    if (weight > most) {
      most = weight;
      best = what;
    }
  }
  // When nothing sounds, the share is 0 and best stays all zeros.
  return {best, total == 0 ? 0.0 : most / total};
}

TEST(Imitate, APsgSquareComesBackAtItsNoteAndVolume) {
  const std::vector<std::int16_t> sound = renderText("1 V12 O4A%192\n", false).mix;
  const Imitation result = imitated(sound, player::Chip::psg);
  const auto [what, share] = longest(soundingOf(result.mml));
  // O4A reads as note 57, the note that was rendered.
  EXPECT_EQ(std::get<1>(what), 57) << result.mml;
  EXPECT_EQ(std::get<2>(what), 12) << result.mml;
  EXPECT_GT(share, 0.9) << result.mml;
  // A PSG imitation needs no user waveforms.
  EXPECT_TRUE(result.waveforms.empty());
  // Rendering the returned MML must give back a spectrum close to the input.
  const std::vector<std::int16_t> back = renderText(result.mml, false).mix;
  EXPECT_GT(player::spectralSimilarity(sound, back), 0.95);
}

// The largest difference between two tables, at the best circular shift.
int tableDistance(const player::Waveform& a, const player::Waveform& b) {
  // Table entries are signed bytes, so no difference exceeds 255, and 256 is above any real
  // result.
  int best = 256;
  for (int shift = 0; shift < 32; ++shift) {
    int worst = 0;
    // The second table is read rotated by shift, wrapping with % 32, so a table found at another
    // phase still matches.
    for (int k = 0; k < 32; ++k) worst = std::max(worst, std::abs(a[k] - b[(k + shift) % 32]));
    best = std::min(best, worst);
  }
  return best;
}

TEST(Imitate, TwoSccChannelsGiveBackTheirWaveform) {
  // A fundamental in sine phase with a second and third harmonic, peak 127.
  std::array<double, 32> shape{};
  double peak = 0;
  for (int k = 0; k < 32; ++k) {
    const double t = 2.0 * std::numbers::pi * k / 32.0;
    shape[k] = std::sin(t) + 0.5 * std::sin(2 * t + 1.0) + 0.3 * std::cos(3 * t);
    peak = std::max(peak, std::abs(shape[k]));
  }
  player::Waveform known{};
  for (int k = 0; k < 32; ++k)
    known[k] = static_cast<std::int8_t>(std::lround(shape[k] * 127 / peak));
  const std::vector<std::int16_t> sound =
      renderText("4 @0 V15 O4C%192\n5 @0 V12 O4F+%192\n", false, {known}).mix;
  const Imitation result = imitated(sound, player::Chip::scc, 3);
  const Sounding sounding = soundingOf(result.mml);
  std::map<int, int> slotOfNote;  // the channel that plays each note longest
  std::map<int, int> longestOfNote;
  for (const auto& [what, ticks] : sounding)
    if (ticks > longestOfNote[std::get<1>(what)]) {
      longestOfNote[std::get<1>(what)] = ticks;
      slotOfNote[std::get<1>(what)] = std::get<0>(what);
    }
  // Both notes must appear and must be on different channels, or the waveform check below has
  // nothing to compare.
  ASSERT_TRUE(slotOfNote.count(48) && slotOfNote.count(54)) << result.mml;
  EXPECT_NE(slotOfNote[48], slotOfNote[54]) << result.mml;
  for (int note : {48, 54}) {
    // Waveforms are indexed from slot 3, the slot of channel 4, so slot 4 reads waveforms[1].
    const int channel = slotOfNote[note] - 3;
    ASSERT_LT(channel, static_cast<int>(result.waveforms.size()));
    EXPECT_LE(tableDistance(result.waveforms[channel], known), 4)
        << note << "\n"
        << waveformFileText(result.waveforms);
  }
  // The found waveforms are passed back in so the re-render uses them.
  const std::vector<std::int16_t> back = renderText(result.mml, false, result.waveforms).mix;
  EXPECT_GT(player::spectralSimilarity(sound, back), 0.9);
}

TEST(Imitate, AnFmNoteComesBackAsItsInstrument) {
  for (int instrument : {4, 11}) {
    const std::vector<std::int16_t> sound =
        renderText("9 @" + std::to_string(instrument) + " V13 O4A%192\n", false).mix;
    const Imitation result = imitated(sound, player::Chip::fm, 3);
    const auto [what, share] = longest(soundingOf(result.mml));
    // The longest-sounding program must be the instrument that made the sound.
    EXPECT_EQ(std::get<3>(what), instrument) << result.mml;
    EXPECT_EQ(std::get<1>(what), 57) << result.mml;
    EXPECT_GT(share, 0.8) << result.mml;
  }
}

TEST(Imitate, SilenceGivesOnlyRests) {
  for (player::Chip chip : {player::Chip::psg, player::Chip::scc, player::Chip::fm}) {
    // One second of zeros at 44100 samples a second. The MML must still parse into at least one
    // stream and last 60 sixtieths, which is one second.
    const Imitation result = imitated(std::vector<std::int16_t>(44100, 0), chip);
    EXPECT_TRUE(soundingOf(result.mml).empty()) << result.mml;
    player::MmlSong song;
    ASSERT_EQ(player::readMml(result.mml, "silence.txt", song), "");
    ASSERT_FALSE(song.streams.empty());
    EXPECT_EQ(timelineOf(result.mml).sixtieths, 60);
  }
}

TEST(Imitate, AQuieterFileGivesQuieterVolumes) {
  std::vector<std::int16_t> loud = renderText("1 V15 O4C%96 E%96\n2 V13 O3G%192\n", false).mix;
  // Samples are boosted fourfold and clamped first, so the quiet copy at 1/100 stays well above
  // the truncation to zero.
  for (auto& x : loud) x = static_cast<std::int16_t>(std::clamp(x * 4, -32767, 32767));
  std::vector<std::int16_t> quiet(loud);
  for (auto& x : quiet) x = static_cast<std::int16_t>(x / 100);  // -40 dB
  const auto meanVolume = [](const std::string& text) {
    double sum = 0, ticks = 0;
    for (const auto& [what, length] : soundingOf(text)) {
      sum += std::get<2>(what) * double(length);
      ticks += length;
    }
    // The mean is weighted by ticks, and it is 0 when nothing sounds.
    return ticks == 0 ? 0.0 : sum / ticks;
  };
  for (player::Chip chip : {player::Chip::psg, player::Chip::scc, player::Chip::fm}) {
    const double loudVolume = meanVolume(imitated(loud, chip).mml);
    const double quietVolume = meanVolume(imitated(quiet, chip).mml);
    EXPECT_GT(quietVolume, 0.0) << int(chip);  // quiet, not silent
    // 40 dB at 3 dB a step is about 13 steps, so requiring more than 4 leaves a wide margin.
    EXPECT_LT(quietVolume, loudVolume - 4.0) << int(chip);
  }
}

}  // namespace
}  // namespace imitate
