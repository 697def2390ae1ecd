/*
 * Checks that a track file's bytes decode into frame times, hertz and amplitudes for each voice,
 * that unusable files give a non-empty error string, and how loudnessShare scales an amplitude
 * against a peak.
 */
#include "view/voice_tracks.h"

#include <gtest/gtest.h>

#include "view_fixtures.h"

namespace {

using view_testing::trackBytes;

TEST(VoiceTracks, EachVoiceKeepsTheTimesOfItsOwnFrameGrid) {
  // At 1/15 s with stagger, voice v's grid starts (v % 4 - 3) sixtieths early.
  const auto bytes = trackBytes(10, {{1000, 4400}, {500, 8800}, {0, 0}, {7, 1}}, 15, true);
  view::VoiceTracks tracks;
  ASSERT_EQ(view::decodeVoiceTracks(bytes.data(), bytes.size(), tracks), "");
  EXPECT_EQ(tracks.unit, 15);
  EXPECT_TRUE(tracks.staggered);
  EXPECT_EQ(tracks.frames, 10);
  EXPECT_EQ(tracks.peakAmplitude, 1000);
  // At 44,100 samples a second, one 1/15 s frame is 2940 samples, 1470 is its middle and each
  // sixtieth of stagger is 735 samples. Voice 1 starts 2 sixtieths early, so its frame 0 is at
  // (1470 - 1470) / 44100 = 0 s.
  const auto middle = [](int frame, int sixtiethsEarly) {
    return (frame * 2940 + 1470 - sixtiethsEarly * 735) / 44100.0;
  };
  // Voices 4 and 5 hold silent pairs, yet they still get a grid, offset like voices 0 and 1.
  for (int v : {0, 1, 2, 3, 4, 5})
    for (int m : {0, 9})
      EXPECT_DOUBLE_EQ(tracks.voices[v][m].seconds, middle(m, 3 - v % 4)) << v << " " << m;
  EXPECT_DOUBLE_EQ(tracks.voices[1][4].hertz, 880.0);
  EXPECT_EQ(tracks.voices[1][4].amplitude, 500);

  const auto plain = trackBytes(3, {{1, 4400}}, 60, false);
  ASSERT_EQ(view::decodeVoiceTracks(plain.data(), plain.size(), tracks), "");
  EXPECT_FALSE(tracks.staggered);
  // Without stagger at 1/60 s, frame 2's middle is 2 × 735 + 367.5 samples, with no offset.
  EXPECT_DOUBLE_EQ(tracks.voices[5][2].seconds, (2 * 735 + 367.5) / 44100.0);
}

TEST(VoiceTracks, RefusesWhatNoAnalysisWrites) {
  view::VoiceTracks tracks;
  EXPECT_NE(view::decodeVoiceTracks(nullptr, 0, tracks), "");
  const auto oddUnit = trackBytes(2, {}, 25, false);
  EXPECT_NE(view::decodeVoiceTracks(oddUnit.data(), oddUnit.size(), tracks), "");
  const auto tooLong = trackBytes(36'002, {}, 60, false);
  EXPECT_NE(view::decodeVoiceTracks(tooLong.data(), tooLong.size(), tracks), "");
  // A trailer of unit 0 stands for any unit and is read as 1/15 s.
  const auto any = trackBytes(2, {}, 0, false);
  ASSERT_EQ(view::decodeVoiceTracks(any.data(), any.size(), tracks), "");
  EXPECT_EQ(tracks.unit, 15);
}

// 100 against a peak of 1000 is 20 dB down, a share of 0.6. 3 against 1000 is about 50.5 dB down,
// so its share is 0.
TEST(VoiceTracks, LoudnessFallsToNothingFiftyDecibelsDown) {
  EXPECT_DOUBLE_EQ(view::loudnessShare(1000, 1000), 1.0);
  EXPECT_NEAR(view::loudnessShare(100, 1000), 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(view::loudnessShare(3, 1000), 0.0);
  EXPECT_DOUBLE_EQ(view::loudnessShare(0, 1000), 0.0);
  EXPECT_DOUBLE_EQ(view::loudnessShare(5, 0), 0.0);
}

}  // namespace
