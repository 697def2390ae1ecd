#pragma once
// Pitches as the search sees them: a grid a third of a semitone apart from
// 55 Hz (the bands of player/band_spectrum.h, so that pitch p puts its
// fundamental on band p), and for each grid pitch the MML note and detune
// that come closest on a chip, with the frequency those registers sound.

#include "player/mml_reader.h"
#include "player/timeline.h"

namespace imitate {

inline constexpr int kPitchCount = 259;  // up to 7.9 kHz, the top band and note 119

struct ChipTone {
  int note = 0;    // 0..119
  int detune = 0;  // the @\ value, in force for the note
  player::Pitch registers;
  double frequency = 0;  // what the registers sound
};

// The chip's closest note to grid pitch p; with `detune`, the register value
// closest to the grid pitch itself.
ChipTone chipTone(player::Chip chip, int p, bool detune);

}  // namespace imitate
