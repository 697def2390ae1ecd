/*
 * Test helpers that turn MML text into a timeline or a rendering. timelineOf reads the text and
 * builds the timeline at the given tempo and compensation. A reader or builder error fails the
 * calling test through EXPECT, and the helper still returns what it has. renderText passes that
 * timeline to renderTimeline with user waveforms, the audible channels and whether per-channel
 * stems are wanted.
 */
#pragma once
// Text in, timeline or sound out, for the player's tests.

#include <gtest/gtest.h>

#include <string>

#include "player/mixer.h"
#include "player/mml_reader.h"
#include "player/timeline.h"

namespace testing_support {

inline player::Timeline timelineOf(const std::string& text, int tempo = 120, int compensation = 0) {
  player::MmlSong song;
  EXPECT_EQ(player::readMml(text, "song.txt", song), "");
  player::TimingSettings timing;
  timing.tempo = tempo;
  timing.compensation = compensation;
  player::Timeline timeline;
  EXPECT_EQ(player::buildTimeline(song, timing, "song.txt", timeline), "");
  return timeline;
}

inline player::Rendering renderText(const std::string& text, bool stems = true,
                                    const player::WaveformSet& waves = {},
                                    player::ChannelSet audible = {}) {
  // An audible set with no channel on, which includes the default, is treated as every channel
  // heard.
  if (std::find(audible.begin(), audible.end(), true) == audible.end()) audible.fill(true);
  return player::renderTimeline(timelineOf(text), waves, audible, stems);
}

}  // namespace testing_support
