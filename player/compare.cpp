/*
 * Scores how much a preview sounds like the original. Every hop, both signals' band spectra are
 * put in decibels and reshaped, and the score is their correlation. Each hop's correlation is
 * weighted by the original's loudness, and the hops where the original is silent are skipped.
 */
#include "player/compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "player/band_spectrum.h"

namespace player {
namespace {

// 735 samples is one sixtieth of a second at 44,100 Hz.
constexpr int kHop = 735;
constexpr float kFloorDb = 50.0f;
constexpr int kEnvelopeBands = 6;  // two semitones
constexpr float kEnvelopeShare = 0.5f;
constexpr double kSilentRms = 32768.0 / 1000.0;  // -60 dB of full scale

// The spectrum of the window centred at `centre`, as the figure reads it.
std::vector<double> shapeAt(BandSpectrum& spectrum, std::span<const std::int16_t> signal,
                            std::int64_t centre) {
  std::array<float, kBandCount> power;
  spectrum.at(signal, centre, power);
  // The tiny offset keeps a zero-power band from taking the log of zero.
  for (float& value : power) value = 10.0f * std::log10(value + 1e-12f);
  comparisonShape(power);
  return std::vector<double>(power.begin(), power.end());
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  double meanA = 0, meanB = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    meanA += a[i];
    meanB += b[i];
  }
  meanA /= n;
  meanB /= n;
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  // Pearson correlation, from -1 to 1; a flat spectrum on either side scores 0 rather than
  // dividing by zero.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double frameRms(std::span<const std::int16_t> signal, std::int64_t first) {
  double sum = 0;
  for (std::int64_t i = first; i < first + kHop && i < std::int64_t(signal.size()); ++i)
    sum += double(signal[i]) * signal[i];
  // The division is always by a full hop, so a short last stretch reads as quieter than it is.
  return std::sqrt(sum / kHop);
}

}  // namespace

void comparisonShape(std::span<float, kBandCount> db) {
  const float peak = *std::max_element(db.begin(), db.end());
  // Bands more than 50 dB below the peak are raised to that floor, so noise deep under the sound
  // does not sway the correlation.
  for (float& value : db) value = std::max(value, peak - kFloorDb);
  // Running sums give every band's envelope in one pass.
  std::array<float, kBandCount + 1> running{};
  for (int b = 0; b < kBandCount; ++b) running[b + 1] = running[b] + db[b];
  std::array<float, kBandCount> envelope;
  for (int b = 0; b < kBandCount; ++b) {
    const int low = std::max(0, b - kEnvelopeBands);
    const int high = std::min(kBandCount, b + kEnvelopeBands + 1);
    // The mean over up to 13 bands (6 either side); near either end the window is cut, e.g. band 0
    // averages bands 0 to 6.
    envelope[b] = (running[high] - running[low]) / float(high - low);
  }
  // Taking away half the local envelope weakens the broad tilt, so harmonic peaks count for more
  // than overall brightness.
  for (int b = 0; b < kBandCount; ++b) db[b] -= kEnvelopeShare * envelope[b];
}

double spectralSimilarity(std::span<const std::int16_t> original,
                          std::span<const std::int16_t> preview) {
  BandSpectrum spectrum;
  double sum = 0, weights = 0;
  for (std::int64_t first = 0; first < std::int64_t(original.size()); first += kHop) {
    const double rms = frameRms(original, first);
    if (rms < kSilentRms) continue;
    // Loudness in dB above the silence threshold: a whisper between words
    // counts for less than the words.
    const double weight = 20.0 * std::log10(rms / kSilentRms);
    // An RMS exactly at the threshold gives a weight of 0 and is skipped.
    if (weight <= 0) continue;
    const std::int64_t centre = first + kHop / 2;
    sum += weight *
           correlation(shapeAt(spectrum, original, centre), shapeAt(spectrum, preview, centre));
    weights += weight;
  }
  // An original that is silent throughout scores 0.
  return weights == 0 ? 0.0 : sum / weights;
}

}  // namespace player
