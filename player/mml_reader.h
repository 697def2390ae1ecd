#pragma once
// Reads MML text, as the generator writes it or as a person edits it, into
// one stream of notes and rests per channel letter. Volume, octave, detune,
// gate and instrument commands are folded into the notes they apply to, so
// the timeline sees nothing but timed events.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "track/chip.h"

namespace player {

using Chip = track::Chip;
using track::kChannelLetters;
using track::kChannelSlots;

// The slot of a channel letter (either case), -1 for any other character.
int channelSlot(char letter);
Chip chipOfSlot(int slot);
// The channel's number on its chip, from 0.
int chipChannelOfSlot(int slot);

struct MmlEvent {
  std::int64_t startTick = 0;
  std::int32_t ticks = 0;
  std::int16_t note = -1;  // 0..119; -1 for a rest
  std::uint8_t volume = 15;
  std::uint8_t gate = 0;     // Q value, 0..8
  std::uint8_t program = 0;  // FM instrument or SCC waveform in force
  bool detuned = false;      // an @\ command is in force
  std::int32_t detune = 0;
};

// Where a line of the text starts in its channel's time, so that an editor
// can follow the play position line by line.
struct MmlLineStart {
  int line = 0;  // counted from 1
  std::int64_t tick = 0;
};

struct MmlStream {
  int slot = 0;
  std::vector<MmlEvent> events;
  std::int64_t endTick = 0;
  std::vector<MmlLineStart> lines;  // the channel's lines, in text order
};

struct MmlSong {
  std::vector<MmlStream> streams;  // one per letter used, in slot order
};

// Reads `text`; on failure returns "NAME:LINE:COLUMN: problem" (both counted
// from 1, the column in bytes) and leaves `song` empty.
std::string readMml(std::string_view text, const std::string& name, MmlSong& song);

}  // namespace player
