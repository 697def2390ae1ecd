// The timeline: tick positions to sixtieths, pitches to registers, gates and
// notes too short to be heard.

#include "player/timeline.h"

#include <gtest/gtest.h>

#include "player_fixture.h"

namespace player {
namespace {

using testing_support::timelineOf;

TEST(Timeline, TicksRoundToTheNearestSixtiethAfterTheCompensation) {
  // Tempo 120: w = 120 sixtieths a whole note, so a tick is 0.625 of one.
  EXPECT_EQ(sixtiethOfTick(0, 120, 0), 0);
  EXPECT_EQ(sixtiethOfTick(38, 120, 0), 24);  // 23.75
  EXPECT_EQ(sixtiethOfTick(4, 120, 0), 3);    // 2.5 rounds up
  EXPECT_EQ(sixtiethOfTick(2, 120, 0), 1);    // 1.25
  EXPECT_EQ(sixtiethOfTick(384003, 14400 / 320, 0), 90001);
  // Compensation shifts before rounding: round(3.125) - round(0.625).
  EXPECT_EQ(sixtiethOfTick(4, 120, 1), 2);
  EXPECT_EQ(sixtiethOfTick(3, 120, 3), 2);  // (4.375 -> 4) - (1.875 -> 2)
}

TEST(Timeline, PitchRegistersFollowTheModel) {
  EXPECT_EQ(pitchOf(Chip::psg, 57, false, 0).period, 254);
  EXPECT_EQ(pitchOf(Chip::psg, 60, false, 0).period, 214);
  EXPECT_EQ(pitchOf(Chip::psg, 57, true, -16).period, 252);
  EXPECT_EQ(pitchOf(Chip::psg, 119, true, -32768).period, 1);  // clamped
  EXPECT_EQ(pitchOf(Chip::psg, 0, false, 0).period, 4095);
  EXPECT_EQ(pitchOf(Chip::scc, 57, false, 0).period, 253);
  EXPECT_EQ(pitchOf(Chip::scc, 57, true, 0).period, 254);  // the detune carries the offset
  EXPECT_EQ(pitchOf(Chip::scc, 119, false, 0).period, 9);  // clamped
  EXPECT_EQ(pitchOf(Chip::scc, 83, true, -100).period, 44);
  EXPECT_EQ(pitchOf(Chip::psg, 95, false, 0).period, 28);
  EXPECT_EQ(pitchOf(Chip::scc, 95, false, 0).period, 27);
  const Pitch a4 = pitchOf(Chip::fm, 57, false, 0);
  EXPECT_EQ(a4.period, 290);
  EXPECT_EQ(a4.block, 4);
  const Pitch detuned = pitchOf(Chip::fm, 69, true, 128);
  EXPECT_EQ(detuned.period, 299);
  EXPECT_EQ(detuned.block, 5);
  EXPECT_EQ(pitchOf(Chip::fm, 119, true, 32767).period, 511);  // beyond block 7
  EXPECT_NEAR(frequencyOf(Chip::fm, a4), 439.99, 0.005);
  EXPECT_NEAR(frequencyOf(Chip::scc, {253, 0}), 440.40, 0.005);
}

TEST(Timeline, GatesKeyOffForTheRestOfTheNote) {
  // C%48 lasts 30 sixtieths: Q4 sounds 15 of them, Q1 on a 3-sixtieth note 1.
  const Timeline t = timelineOf("1 Q4 V9 C%48 Q1 D%5 Q8 E%5\n9 Q4 V9 C%48");
  ASSERT_EQ(t.sixtieths, 36);
  const auto& psg = t.channels[0].states;
  for (int s = 0; s < 36; ++s) {
    const bool sounding = s < 15 || s == 30 || (s >= 33 && s < 36);
    EXPECT_EQ(psg[s].level, sounding ? 9 : 0) << s;
  }
  const auto& fm = t.channels[1].states;
  EXPECT_TRUE(fm[0].keyOn && fm[0].keyed);
  EXPECT_TRUE(fm[14].keyOn && !fm[14].keyed);
  EXPECT_FALSE(fm[15].keyOn);
  EXPECT_EQ(fm[15].level, 9);  // the FM volume register keeps its value
}

TEST(Timeline, ANoteOfNoSixtiethIsNotHeardButItsCommandsStay) {
  // D%1 at tick 1 starts and ends at sixtieth 1; its V9 holds for E.
  const Timeline t = timelineOf("1 V5 C%1 V9 D%1 E%10");
  ASSERT_EQ(t.sixtieths, 8);
  EXPECT_EQ(t.channels[0].states[0].period, pitchOf(Chip::psg, 48, false, 0).period);
  EXPECT_EQ(t.channels[0].states[0].level, 5);
  for (int s = 1; s < 8; ++s) {
    EXPECT_EQ(t.channels[0].states[s].period, pitchOf(Chip::psg, 52, false, 0).period) << s;
    EXPECT_EQ(t.channels[0].states[s].level, 9) << s;
  }
}

TEST(Timeline, EndsWithTheLongestStreamAndRefusesTooLongATexts) {
  const Timeline t = timelineOf("1 C%4\n2 C%192\n");
  EXPECT_EQ(t.sixtieths, 120);  // a whole note is two seconds at tempo 120
  EXPECT_EQ(t.channels[0].states[3].level, 0);
  EXPECT_FALSE(t.channels[0].states[119].keyOn);

  MmlSong song;
  ASSERT_EQ(readMml("1 C%65535 C%65535", "long.txt", song), "");
  TimingSettings timing;
  timing.tempo = 75;
  timing.maxSixtieths = 100'000;
  Timeline refused;
  EXPECT_EQ(buildTimeline(song, timing, "long.txt", refused),
            "long.txt: the text lasts 2184 seconds, more than the preview's limit of 1666 seconds");
}

}  // namespace
}  // namespace player
