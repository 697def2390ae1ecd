#pragma once
// How MML text counts time, as the generator writes it and the chip preview
// reads it back.

#include <cstdint>

namespace track {

// Lengths are ticks of a whole note. 192 = 2^6 x 3: every note value down to
// a 64th, and their triplets, is a whole number of ticks.
inline constexpr std::int32_t kTicksPerWholeNote = 192;

// Sixtieths of a second a whole note lasts at `tempo` quarter notes a minute:
// four beats of 60 / tempo seconds, 60 sixtieths each, so 14,400 / tempo,
// truncated to whole sixtieths as the generator has always counted it.
constexpr std::int32_t sixtiethsPerWholeNote(std::int32_t tempo) {
  return 4 * 60 * 60 / tempo;
}

}  // namespace track
