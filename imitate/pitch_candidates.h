#pragma once
// Candidate pitches for one frame, from the harmonic structure of what the
// channels chosen so far leave unexplained: the pitches whose harmonics
// together hold the most of it (so fundamentals, even weak or missing ones,
// and not only the strongest peaks), an octave below and above the best of
// them, and the strongest peaks themselves. The score decides among them.

#include <vector>

namespace imitate {

// Grid pitches (chip_tones.h), best first, without repeats.
std::vector<int> candidatePitches(const float* power, const float* base, int count);

}  // namespace imitate
