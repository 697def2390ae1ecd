/*
 * Turns a player timeline into piano-roll notes, reading each channel's register state once per
 * sixtieth of a second. A note starts when a channel begins to sound, is keyed again, or changes
 * period, block or level. While none of these happens, the same note is lengthened. Pitch is
 * stored as semitones above C0, and loudness as the level over 15.
 */
#include "view/timeline_notes.h"

#include <algorithm>
#include <cmath>

namespace view {
namespace {

// C0, from A4 = 440 Hz, 57 semitones above it.
const double kC0 = 440.0 / std::pow(2.0, 57.0 / 12.0);

bool sounds(player::Chip chip, const player::ChannelState& state) {
  // FM channels sound while keyed on. PSG and SCC channels sound whenever their level is above
  // zero.
  return chip == player::Chip::fm ? state.keyOn : state.level > 0;
}

const char* chipName(player::Chip chip) {
  return chip == player::Chip::psg ? "PSG" : chip == player::Chip::scc ? "SCC" : "FM";
}

}  // namespace

PianoRollNotes notesOfTimeline(const player::Timeline& timeline) {
  PianoRollNotes roll;
  roll.seconds = static_cast<double>(timeline.sixtieths) / 60.0;
  for (const player::ChannelTimeline& channel : timeline.channels) {
    // Channels past kMaxChannels are dropped, and the earlier ones are kept.
    if (roll.channels == kMaxChannels) break;
    const int index = roll.channels++;
    const player::Chip chip = player::chipOfSlot(channel.slot);
    // The roll's chip name is taken from the first channel alone.
    if (index == 0) roll.chip = chipName(chip);
    roll.letters[static_cast<std::size_t>(index)] = player::kChannelLetters[channel.slot];
    std::vector<PlayedNote>& notes = roll.notes[static_cast<std::size_t>(index)];
    const player::ChannelState* previous = nullptr;
    for (std::size_t s = 0; s < channel.states.size(); ++s) {
      const player::ChannelState& state = channel.states[s];
      const double start = static_cast<double>(s) / 60.0;
      if (!sounds(chip, state)) {
        previous = nullptr;
        continue;
      }
      // An unkeyed state with the same period, block and level as the state that started the note
      // lengthens that note to the end of this sixtieth.
      if (previous != nullptr && !state.keyed && previous->period == state.period &&
          previous->block == state.block && previous->level == state.level) {
        notes.back().end = start + 1.0 / 60.0;
        continue;
      }
      const double hertz = player::frequencyOf(chip, {state.period, state.block});
      // A nonpositive frequency makes no note, and previous is left as it was.
      if (hertz <= 0) continue;
      // For example, level 6 gives 0.4. A keyed FM channel at level 0 is still drawn, at 0.05.
      const double loudness = std::clamp(state.level / 15.0, 0.05, 1.0);
      notes.push_back(
          {start, start + 1.0 / 60.0, 12.0 * std::log2(hertz / kC0), loudness, state.level});
      previous = &state;
    }
  }
  return roll;
}

}  // namespace view
