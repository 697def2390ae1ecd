#pragma once
// Lays the streams of a song on a timeline of sixtieths of a second and
// works out what every channel's chip registers hold in each sixtieth. All of
// it is integer arithmetic on ticks and sixtieths, so that every renderer of
// the same text agrees register for register.

#include <cstdint>
#include <string>
#include <vector>

#include "player/mml_reader.h"

namespace player {

inline constexpr int kSamplesPerSixtieth = 735;
// Texts that last longer are refused: an hour of 16-bit mono is 318 MB.
inline constexpr std::int64_t kDefaultMaxSixtieths = 216'000;

struct TimingSettings {
  int tempo = 120;       // 75..320
  int compensation = 0;  // 0..191
  std::int64_t maxSixtieths = kDefaultMaxSixtieths;
};

// One channel's registers during one sixtieth.
struct ChannelState {
  std::uint16_t period = 0;  // PSG/SCC period register, FM F-number
  std::uint8_t block = 0;    // FM block
  std::uint8_t level = 0;    // PSG amplitude, SCC volume (0 when silent); FM: V of the note
  std::uint8_t program = 0;  // FM instrument, SCC waveform
  bool keyOn = false;        // a note sounds (FM key-on)
  bool keyed = false;        // a note starts sounding in this sixtieth (FM re-key)
};

struct ChannelTimeline {
  int slot = 0;
  std::vector<ChannelState> states;  // one per sixtieth of the song
};

struct Timeline {
  std::int64_t sixtieths = 0;
  std::vector<ChannelTimeline> channels;  // in slot order
  std::uint8_t initialProgram(int index) const;
};

// Sixtieth at which tick `tick` starts, for w = track::sixtiethsPerWholeNote(tempo).
std::int64_t sixtiethOfTick(std::int64_t tick, std::int64_t wholeNote, int compensation);

// The register values of a note on a chip (period, or F-number and block).
struct Pitch {
  std::uint16_t period = 0;
  std::uint8_t block = 0;
};
Pitch pitchOf(Chip chip, int note, bool detuned, int detune);
// The frequency those registers sound, in hertz.
double frequencyOf(Chip chip, Pitch pitch);

// Returns an error text naming `name` when the song is longer than the limit.
std::string buildTimeline(const MmlSong& song, const TimingSettings& settings,
                          const std::string& name, Timeline& timeline);

}  // namespace player
