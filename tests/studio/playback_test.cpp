// The shared cursor of the original and the preview, read as the sound
// output reads it.

#include "studio/playback.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>

namespace studio {
namespace {

// Stereo frames whose left value is the frame number (mod 30,000) and right its negation.
std::vector<std::int16_t> numbered(int frames, int offset) {
  std::vector<std::int16_t> samples;
  for (int f = 0; f < frames; ++f) {
    samples.push_back(static_cast<std::int16_t>((f + offset) % 30'000));
    samples.push_back(static_cast<std::int16_t>(-((f + offset) % 30'000)));
  }
  return samples;
}

TEST(Playback, SwitchingBetweenOriginalAndPreviewKeepsThePosition) {
  Playback playback;
  playback.setSound(Playback::Which::original, numbered(88'200, 0), 2);
  playback.setSound(Playback::Which::preview, numbered(88'200, 10'000), 2);
  EXPECT_EQ(playback.current(), Playback::Which::preview);

  playback.seek(0.5);
  EXPECT_DOUBLE_EQ(playback.position(), 0.5);
  std::vector<std::int16_t> heard = playback.nextFrames(100);
  EXPECT_EQ(heard[0], (22'050 + 10'000) % 30'000);
  EXPECT_EQ(heard[1], -((22'050 + 10'000) % 30'000));

  playback.toggleAB();
  EXPECT_EQ(playback.current(), Playback::Which::original);
  heard = playback.nextFrames(1);
  EXPECT_EQ(heard[0], 22'150 % 30'000) << "the original goes on where the preview stopped";

  playback.toggleAB();
  heard = playback.nextFrames(1);
  EXPECT_EQ(heard[0], (22'151 + 10'000) % 30'000);
}

TEST(Playback, ANewPreviewPlaysFromTheSamePlace) {
  Playback playback;
  playback.setSound(Playback::Which::preview, numbered(44'100, 0), 2);
  playback.seek(0.25);
  playback.setSound(Playback::Which::preview, numbered(44'100, 5), 2);
  EXPECT_EQ(playback.nextFrames(1)[0], 11'025 + 5);
}

TEST(Playback, MonoIsHeardOnBothSidesAndTheEndIsSilent) {
  Playback playback;
  playback.setSound(Playback::Which::original, {100, 200, 300}, 1);
  playback.switchTo(Playback::Which::original);
  EXPECT_DOUBLE_EQ(playback.length(Playback::Which::original), 3.0 / 44'100);
  EXPECT_EQ(playback.nextFrames(5),
            (std::vector<std::int16_t>{100, 100, 200, 200, 300, 300, 0, 0, 0, 0}));
}

// The tests run without a sound server (PULSE_SERVER names none).
TEST(Playback, WithoutASoundOutputPlayingSaysSoInsteadOfFailing) {
  ASSERT_TRUE(QMediaDevices::defaultAudioOutput().isNull());
  Playback playback;
  playback.setSound(Playback::Which::preview, numbered(100, 0), 2);
  QSignalSpy errors(&playback, &Playback::error);
  EXPECT_FALSE(playback.play());
  EXPECT_FALSE(playback.playing());
  ASSERT_EQ(errors.count(), 1);
  EXPECT_FALSE(errors.front().front().toString().isEmpty());
}

}  // namespace
}  // namespace studio
