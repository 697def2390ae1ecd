#pragma once
// The score of one frame: how far the predicted spectrum (the sum of the
// channels' powers) is from the recording's, both in dB and each read as the
// comparison figure reads them (player/compare.h: clamped 50 dB below their
// peak, half their broad envelope taken away); in shape (their correlation,
// what the figure measures) and in level (their total power in dB), so that
// a quiet frame is matched by quiet notes.

#include <array>

#include "player/band_spectrum.h"

namespace imitate {

using BandPowers = std::array<float, player::kBandCount>;

// A frame's cost per band: the shape (1 - the correlation of the two dB
// spectra, what the comparison figure measures) and the level (the squared
// difference of their total power in dB): 10 dB too loud or too quiet costs as much as
// a correlation 0.04 lower.
inline constexpr float kShapeWeight = 100.0f;
inline constexpr float kLevelWeight = 0.04f;

// 10 log10(x) to about 0.02 dB, for x > 0.
float fastDb(float x);

class FrameTarget {
 public:
  explicit FrameTarget(const float* power);

  // With `base` alone sounding.
  float cost(const float* base) const;
  // With `base` and `spectrum` x `scale` sounding together.
  float cost(const float* base, const float* spectrum, float scale) const;
  // The correlation of this frame's clamped dB spectrum with another's,
  // given the sum of its values and their spread.
  float correlation(const float* db, float sum, float spread) const;

 private:
  float score(float sum, float squares, float cross, float level) const;
  float scorePredicted(BandPowers& predicted, double total) const;

  BandPowers db_{};
  float level_ = 0;
  float mean_ = 0, spread_ = 0;
};

}  // namespace imitate
