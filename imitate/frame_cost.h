#pragma once
// The score of one frame: the squared distance, band by band, between the
// recording's spectrum and the predicted one (the sum of the channels'
// powers), both in dB and both clamped at a floor: 50 dB below the
// recording's loudest band, as the comparison figure clamps, but never below
// an absolute floor near -65 dB of full scale, so that level counts: a quiet
// frame is matched by quiet notes or by silence, not by loud ones.

#include <array>

#include "player/band_spectrum.h"

namespace imitate {

// dB of a full-scale sine's band peak: 10 log10((32,767 x 4,096 / 4)^2).
inline constexpr float kFullScaleDb = 150.5f;
inline constexpr float kAbsoluteFloorDb = kFullScaleDb - 65.0f;

using BandPowers = std::array<float, player::kBandCount>;

// A frame's cost per band: the shape (1 - the correlation of the two dB
// spectra, what the comparison figure measures) and the level (the squared
// difference of their mean dB): 10 dB too loud or too quiet costs as much as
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
  float floorDb() const { return floorDb_; }

 private:
  float score(float sum, float squares, float cross) const;

  BandPowers db_{};
  float floorDb_ = kAbsoluteFloorDb;
  float floorPower_ = 0;
  float mean_ = 0, spread_ = 0;
};

}  // namespace imitate
