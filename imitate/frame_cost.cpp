/*
 * Scores how well a predicted frame matches one recording frame. FrameTarget turns the recording
 * frame's powers into a shaped dB spectrum once, keeping its mean, spread and total level. Each
 * cost call converts a predicted power spectrum to dB with fastDb and shapes it the same way.
 * score then combines the correlation of the two spectra with the difference of their levels.
 * Predicted channels add as powers before the log.
 */
#include "imitate/frame_cost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "player/compare.h"

namespace imitate {

float fastDb(float x) {
  // log2 from the exponent and a second-order fit of the mantissa's.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 255) - 127);
  bits = (bits & 0x007FFFFFu) | 0x3F800000u;
  const float m = std::bit_cast<float>(bits);
  // The quadratic fits log2 over the mantissa's range [1, 2). m = 1 gives about 0.005, so
  // fastDb(8) comes to about 9.05 dB against the true 9.03. x must be a positive normal float,
  // which the callers' kTiny floor ensures.
  const float log2 = exponent + (-0.34484843f * m + 2.02466578f) * m - 1.67487759f;
  return 3.0102999566f * log2;
}

namespace {

// Power too small to matter (about -100 dB of full scale in a band).
constexpr float kTiny = 1e5f;

}  // namespace

FrameTarget::FrameTarget(const float* power) {
  float peak = -1000.0f;
  double total = 0;
  for (int b = 0; b < player::kBandCount; ++b) {
    // Bands are floored at kTiny in dB, but the level uses the raw total, floored at 1, so a
    // silent frame reads 0 dB.
    db_[b] = 10.0f * std::log10(std::max(power[b], kTiny));
    peak = std::max(peak, db_[b]);
    total += power[b];
  }
  level_ = 10.0f * static_cast<float>(std::log10(std::max(total, 1.0)));
  player::comparisonShape(db_);
  double sum = 0, squares = 0;
  for (float value : db_) {
    sum += value;
    squares += double(value) * value;
  }
  mean_ = static_cast<float>(sum / player::kBandCount);
  spread_ = static_cast<float>(std::max(0.0, squares - sum * sum / player::kBandCount));
}

float FrameTarget::score(float sum, float squares, float cross, float level) const {
  const float n = player::kBandCount;
  const float mean = sum / n;
  // The spread is the sum of squares minus n times the squared mean, and the covariance is the
  // cross sum minus n times both means; both come from running sums, with no second pass.
  const float spread = std::max(0.0f, squares - sum * mean);
  const float covariance = cross - n * mean_ * mean;
  const float correlation =
      spread > 1e-3f && spread_ > 1e-3f ? covariance / std::sqrt(spread * spread_) : 0.0f;
  const float difference = level - level_;
  // A correlation of 0.9 with levels 5 dB apart costs n × (10 + 1).
  return n * (kShapeWeight * (1.0f - correlation) + kLevelWeight * difference * difference);
}

float FrameTarget::correlation(const float* db, float sum, float spread) const {
  float cross = 0;
  for (int b = 0; b < player::kBandCount; ++b) cross += db[b] * db_[b];
  const float covariance = cross - sum * mean_;
  return spread > 1e-3f && spread_ > 1e-3f ? covariance / std::sqrt(spread * spread_) : 0.0f;
}

// The predicted dB spectrum is read as the comparison reads it.
float FrameTarget::scorePredicted(BandPowers& predicted, double total) const {
  // Shapes the caller's buffer in place.
  player::comparisonShape(predicted);
  float sum = 0, squares = 0, cross = 0;
  for (int b = 0; b < player::kBandCount; ++b) {
    const float value = predicted[b];
    sum += value;
    squares += value * value;
    cross += value * db_[b];
  }
  return score(sum, squares, cross, 10.0f * static_cast<float>(std::log10(std::max(total, 1.0))));
}

float FrameTarget::cost(const float* base) const {
  BandPowers predicted;
  double total = 0;
  for (int b = 0; b < player::kBandCount; ++b) {
    // Only the dB values are floored; total keeps the raw power.
    predicted[b] = fastDb(std::max(base[b], kTiny));
    total += base[b];
  }
  return scorePredicted(predicted, total);
}

float FrameTarget::cost(const float* base, const float* spectrum, float scale) const {
  BandPowers predicted;
  double total = 0;
  for (int b = 0; b < player::kBandCount; ++b) {
    // Powers add linearly, so the candidate scaled by its volume factor sounds together with the
    // other channels.
    const float power = base[b] + scale * spectrum[b];
    predicted[b] = fastDb(std::max(power, kTiny));
    total += power;
  }
  return scorePredicted(predicted, total);
}

}  // namespace imitate
