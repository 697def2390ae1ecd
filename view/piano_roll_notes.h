#pragma once
// What the chip plays, as notes to draw: per channel, runs of frames that hold
// one pitch at one chip volume, timed as the MML text times them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/conversion.h"

namespace view {

inline constexpr int kMaxChannels = 5;

struct PlayedNote {
  double start, end;  // seconds
  double note;        // semitones above C0 (57 is A4); fractional with detune
  double loudness;    // the chip volume's share of its loudest, above 0 up to 1
  std::uint8_t volume;
};

struct PianoRollNotes {
  int channels = 0;
  std::array<char, kMaxChannels> letters{};  // the channels' letters in the MML text
  std::array<std::vector<PlayedNote>, kMaxChannels> notes;
  double seconds = 0;  // the track's length
  std::string chip;    // "PSG", "SCC" or "FM"
};

// Silent frames give no note; neighbouring frames of the same pitch and
// volume give one.
PianoRollNotes collectNotes(const generator::PlayedTrack& played);

}  // namespace view
