/*
 * Turns a played track into per-channel notes for a piano roll. Each channel's frames are scanned
 * in order. A frame whose chip volume sounds gets a pitch (refined by detune) and a loudness, and
 * it extends the previous note when it follows that note directly with the same pitch and volume;
 * otherwise it starts a new note.
 */
#include "view/piano_roll_notes.h"

#include <cmath>

#include "generator/mml_writer.h"
#include "generator/settings.h"

namespace view {
namespace {

// What a cell sounds: its note, refined by the detune value where there is one.
double pitchOf(const generator::EventCell& cell, const generator::GenerationSettings& settings) {
  // With detune off, the cell's note is used as it is, a whole semitone.
  if (settings.detune == 0) return cell.note;
  if (settings.soundSource == generator::Chip::fm) return cell.note + cell.detuneValue / 256.0;
  // PSG and SCC: the detune value is the tone period in eighths, less the
  // period of A4, as the quantiser worked it out.
  const double period =
      cell.detuneValue / 8.0 + 254.229 + track::periodOffset(settings.soundSource);
  // Guards the logarithm: a period that is zero, negative or NaN falls back to the plain note.
  if (!(period > 0)) return cell.note;
  // Semitones above A4 (57) from the tone frequency 111860.78125 / period.
  return 57.0 + 12.0 * std::log2(111860.78125 / period / 440.0);
}

bool sounds(const generator::EventCell& cell, generator::Chip source) {
  // FM volumes below 16 are silent; on the other chips any non-zero volume sounds.
  return source == generator::Chip::fm ? cell.volume >= 16 : cell.volume > 0;
}

double loudnessOf(std::uint8_t volume, generator::Chip source) {
  // FM volume 16 gives 1/16 and 31 gives 1; PSG/SCC volume 15 gives 1.
  return source == generator::Chip::fm ? (volume - 15) / 16.0 : volume / 15.0;
}

}  // namespace

PianoRollNotes collectNotes(const generator::PlayedTrack& played) {
  const generator::GenerationSettings& settings = played.settings;
  PianoRollNotes roll;
  roll.channels = std::min(settings.channelCount, kMaxChannels);
  roll.chip = settings.soundSource == generator::Chip::psg   ? "PSG"
              : settings.soundSource == generator::Chip::scc ? "SCC"
                                                             : "FM";
  // Frames per second, defaulting to 15 when unset.
  const int unit = settings.soundingUnit > 0 ? settings.soundingUnit : 15;
  const double frameSeconds = 1.0 / unit;
  roll.seconds = played.frameCount * frameSeconds;
  for (int c = 0; c < roll.channels; ++c) {
    const auto slot = static_cast<std::size_t>(c);
    roll.letters[slot] = generator::channelLetter(settings.soundSource, c);
    // With staggering, channel c starts (c mod 60/unit)/60 s late: at 15 frames per second,
    // channel 2 is 2/60 s late and channel 4 wraps back to 0.
    const double late = played.staggered ? (c % (60 / unit)) / 60.0 : 0.0;
    auto& notes = roll.notes[slot];
    std::int32_t runEnd = -1;  // the frame after the last note's
    for (std::int32_t f = 0; f < played.frameCount; ++f) {
      const generator::EventCell cell = played.grid.cell(f, c);
      if (!sounds(cell, settings.soundSource)) continue;
      const double pitch = pitchOf(cell, settings);
      const double end = late + (f + 1) * frameSeconds;
      // Only a frame immediately after the last note, with an exactly equal pitch and volume,
      // extends it; any silent frame in between starts a new note.
      if (runEnd == f && notes.back().note == pitch && notes.back().volume == cell.volume) {
        notes.back().end = end;
      } else {
        notes.push_back({late + f * frameSeconds, end, pitch,
                         loudnessOf(cell.volume, settings.soundSource), cell.volume});
      }
      runEnd = f + 1;
    }
  }
  return roll;
}

}  // namespace view
