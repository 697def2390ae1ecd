#include "imitate/chip_tones.h"

#include <algorithm>
#include <cmath>

#include "player/band_spectrum.h"

namespace imitate {
namespace {

constexpr double kClockOver16 = 111'860.78125;

double noteFrequency(int note) {
  return 440.0 * std::exp2((note - 57) / 12.0);
}

// The detune that brings the period register to `wanted`: the register is
// round(clock / 16 / f_n + d / 8).
int periodDetune(int note, double wanted) {
  return static_cast<int>(std::lround(8.0 * (wanted - kClockOver16 / noteFrequency(note))));
}

}  // namespace

ChipTone chipTone(player::Chip chip, int p, bool detune) {
  const double frequency = player::bandFrequency(p);
  const double exactNote = 57.0 + 12.0 * std::log2(frequency / 440.0);
  ChipTone tone;
  tone.note = std::clamp(static_cast<int>(std::lround(exactNote)), 0, 119);
  if (detune) {
    switch (chip) {
      case player::Chip::psg:
        tone.detune = periodDetune(tone.note, std::round(kClockOver16 / frequency));
        break;
      case player::Chip::scc:
        tone.detune = periodDetune(tone.note, std::round(kClockOver16 / frequency - 1.0));
        break;
      case player::Chip::fm:
        tone.detune = static_cast<int>(std::lround(256.0 * (exactNote - tone.note)));
        break;
    }
  } else if (chip == player::Chip::scc) {
    tone.detune = -8;  // the same registers as no detune at all
  }
  tone.registers = player::pitchOf(chip, tone.note, true, tone.detune);
  // The plain note's own detune when it gives the same registers.
  const int plain = chip == player::Chip::scc ? -8 : 0;
  const player::Pitch plainRegisters = player::pitchOf(chip, tone.note, true, plain);
  if (plainRegisters.period == tone.registers.period &&
      plainRegisters.block == tone.registers.block)
    tone.detune = plain;
  tone.frequency = player::frequencyOf(chip, tone.registers);
  return tone;
}

}  // namespace imitate
