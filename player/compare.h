#pragma once
// How close a preview sounds to the original: one figure for choosing
// settings. For every 1/60 s frame where the original is not silent (RMS
// above -60 dB of full scale), both spectra (a 4,096-sample Hann window
// centred on the frame) are read in dB at 12 points an octave from 55 Hz to
// 8 kHz, each clamped 50 dB below its frame's peak, and correlated; the
// figure is the mean correlation. 1 is identical; a silent preview frame
// counts 0. White noise scores about 0, a render a semitone off well below
// a right one (see the README for measured figures).

#include <cstdint>
#include <span>

namespace player {

// Both at 44,100 Hz, mono; the preview is read as silent past its end.
// Returns 0 when the original has no frame that is not silent.
double spectralSimilarity(std::span<const std::int16_t> original,
                          std::span<const std::int16_t> preview);

}  // namespace player
