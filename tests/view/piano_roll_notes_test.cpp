/*
 * Checks collectNotes, which turns a PlayedTrack's grid of per-frame, per-channel cells into notes
 * for each channel, each with start and end in seconds, a note number and a loudness. The played
 * helper builds a six-frame track for a given chip, sounding unit and stagger flag. Each test
 * fills some cells and reads the notes back.
 */
#include "view/piano_roll_notes.h"

#include <gtest/gtest.h>

#include "generator/quantiser.h"
#include "generator/settings.h"
#include "view/axes.h"

namespace {

generator::PlayedTrack played(generator::Chip source, std::int32_t unit, bool staggered) {
  generator::PlayedTrack track;
  track.settings.soundSource = source;
  // PSG gets three channels and the other chips five, which sets how many letters and note lists
  // collectNotes yields.
  track.settings.channelCount = source == generator::Chip::psg ? 3 : 5;
  track.settings.soundingUnit = unit;
  track.frameCount = 6;
  track.staggered = staggered;
  // clear sizes the grid to the six frames before any cell is written.
  track.grid.clear(6);
  return track;
}

TEST(PianoRollNotes, HeldFramesMergeAndSilentOnesAreLeftOut) {
  generator::PlayedTrack track = played(generator::Chip::fm, 15, false);
  // Frames 0 to 2 repeat the same cell and become one note ending at 3/15 s; frame 3 differs only
  // in its second value and starts a note of its own.
  for (int f : {0, 1, 2}) track.grid.cell(f, 0) = {57, 31, 0};
  track.grid.cell(3, 0) = {57, 20, 0};  // quieter: a note of its own
  track.grid.cell(5, 0) = {60, 16, 0};  // the quietest FM volume still sounds
  track.grid.cell(2, 1) = {45, 0, 0};   // volume 0: silent
  const view::PianoRollNotes roll = view::collectNotes(track);
  EXPECT_EQ(roll.channels, 5);
  EXPECT_EQ(roll.chip, "FM");
  EXPECT_EQ(std::string(roll.letters.data(), 5), "9abcd");
  ASSERT_EQ(roll.notes[0].size(), 3u);
  EXPECT_DOUBLE_EQ(roll.notes[0][0].start, 0.0);
  EXPECT_DOUBLE_EQ(roll.notes[0][0].end, 3 / 15.0);
  EXPECT_DOUBLE_EQ(roll.notes[0][0].note, 57.0);
  // The loudness values fit (volume − 15) / 16: 31 gives 1.0, 20 gives 5/16 and 16 gives 1/16.
  EXPECT_DOUBLE_EQ(roll.notes[0][0].loudness, 1.0);
  EXPECT_DOUBLE_EQ(roll.notes[0][1].loudness, 5 / 16.0);
  EXPECT_DOUBLE_EQ(roll.notes[0][2].start, 5 / 15.0);
  EXPECT_DOUBLE_EQ(roll.notes[0][2].loudness, 1 / 16.0);
  EXPECT_TRUE(roll.notes[1].empty());
  // seconds is the frame count divided by the unit: 6/15.
  EXPECT_DOUBLE_EQ(roll.seconds, 6 / 15.0);
}

TEST(PianoRollNotes, StaggeredChannelsStartLateAsTheTextHasThem) {
  generator::PlayedTrack track = played(generator::Chip::psg, 20, true);
  for (int c = 0; c < 3; ++c) track.grid.cell(0, c) = {57, 15, 0};
  const view::PianoRollNotes roll = view::collectNotes(track);
  EXPECT_EQ(std::string(roll.letters.data(), 3), "123");
  // 1/20 s is three sixtieths: channel c waits c of them.
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(roll.notes[c][0].start, c / 60.0) << c;
}

TEST(PianoRollNotes, DetuneGivesThePitchTheChipSounds) {
  // The quantiser's cells for a pitch between notes come back as that pitch.
  const double pitch = 57.3;
  for (generator::Chip source : {generator::Chip::psg, generator::Chip::scc, generator::Chip::fm}) {
    generator::PlayedTrack track = played(source, 15, false);
    track.settings.detune = 1;
    // quantiseCell is given the in-between pitch's frequency and 65535. With detune on,
    // collectNotes must recover that pitch to within 0.02 of a note for each chip.
    track.grid.cell(0, 0) = generator::quantiseCell(view::noteHertz(pitch), 65535, track.settings);
    const view::PianoRollNotes roll = view::collectNotes(track);
    ASSERT_EQ(roll.notes[0].size(), 1u) << static_cast<int>(source);
    EXPECT_NEAR(roll.notes[0][0].note, pitch, 0.02) << static_cast<int>(source);
  }
}

}  // namespace
