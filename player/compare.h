#pragma once
// How close a preview sounds to the original: one figure for choosing
// settings. For every 1/60 s frame where the original is not silent (RMS
// above -60 dB of full scale), both spectra (band_spectrum.h: a third of a
// semitone apart from 55 Hz to 8 kHz) are read in dB, each clamped 50 dB
// below its frame's peak, and correlated; the figure is the mean correlation,
// each frame weighted by its loudness (its level in dB above the -60 dB
// threshold). 1 is identical; a silent preview frame counts 0.
// (comparisonShape below says how each spectrum is read.) White noise scores about 0, a render
// a semitone off well below a right one (see the README for measured figures).

#include <cstdint>
#include <span>

#include "player/band_spectrum.h"

namespace player {

// A frame's spectrum as the figure reads it, in place: dB values are clamped
// 50 dB below their peak, then half of their broad envelope (a running mean
// over two semitones either side) is taken away, so that where the partials
// stand counts as much as the spectrum's overall tilt: without it a render a
// semitone off keeps most of the figure, its tilt being right.
void comparisonShape(std::span<float, kBandCount> db);

// Both at 44,100 Hz, mono; the preview is read as silent past its end.
// Returns 0 when the original has no frame that is not silent.
double spectralSimilarity(std::span<const std::int16_t> original,
                          std::span<const std::int16_t> preview);

}  // namespace player
