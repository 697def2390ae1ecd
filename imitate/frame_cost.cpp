#include "imitate/frame_cost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace imitate {

float fastDb(float x) {
  // log2 from the exponent and a second-order fit of the mantissa's.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 255) - 127);
  bits = (bits & 0x007FFFFFu) | 0x3F800000u;
  const float m = std::bit_cast<float>(bits);
  const float log2 = exponent + (-0.34484843f * m + 2.02466578f) * m - 1.67487759f;
  return 3.0102999566f * log2;
}

FrameTarget::FrameTarget(const float* power) {
  float peak = -1000.0f;
  for (int b = 0; b < player::kBandCount; ++b) {
    db_[b] = 10.0f * std::log10(std::max(power[b], 1e-20f));
    peak = std::max(peak, db_[b]);
  }
  floorDb_ = std::max(kAbsoluteFloorDb, peak - 50.0f);
  floorPower_ = std::pow(10.0f, floorDb_ / 10.0f);
  double sum = 0, squares = 0;
  for (float& value : db_) {
    value = std::max(value, floorDb_);
    sum += value;
    squares += double(value) * value;
  }
  mean_ = static_cast<float>(sum / player::kBandCount);
  spread_ = static_cast<float>(std::max(0.0, squares - sum * sum / player::kBandCount));
}

float FrameTarget::score(float sum, float squares, float cross) const {
  const float n = player::kBandCount;
  const float mean = sum / n;
  const float spread = std::max(0.0f, squares - sum * mean);
  const float covariance = cross - n * mean_ * mean;
  const float correlation =
      spread > 1e-3f && spread_ > 1e-3f ? covariance / std::sqrt(spread * spread_) : 0.0f;
  const float level = mean - mean_;
  return n * (kShapeWeight * (1.0f - correlation) + kLevelWeight * level * level);
}

float FrameTarget::cost(const float* base) const {
  float sum = 0, squares = 0, cross = 0;
  for (int b = 0; b < player::kBandCount; ++b) {
    const float predicted = fastDb(std::max(base[b], floorPower_));
    sum += predicted;
    squares += predicted * predicted;
    cross += predicted * db_[b];
  }
  return score(sum, squares, cross);
}

float FrameTarget::cost(const float* base, const float* spectrum, float scale) const {
  float sum = 0, squares = 0, cross = 0;
  for (int b = 0; b < player::kBandCount; ++b) {
    const float predicted = fastDb(std::max(base[b] + scale * spectrum[b], floorPower_));
    sum += predicted;
    squares += predicted * predicted;
    cross += predicted * db_[b];
  }
  return score(sum, squares, cross);
}

}  // namespace imitate
