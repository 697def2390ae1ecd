#include "imitate/pitch_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imitate/chip_tones.h"
#include "player/band_spectrum.h"

namespace imitate {
namespace {

constexpr int kHarmonics = 10;

// Band offset of harmonic h above the fundamental.
const std::array<int, kHarmonics>& harmonicOffsets() {
  static const std::array<int, kHarmonics> offsets = [] {
    std::array<int, kHarmonics> o{};
    for (int h = 0; h < kHarmonics; ++h)
      o[h] = static_cast<int>(std::lround(player::kBandsPerOctave * std::log2(h + 1.0)));
    return o;
  }();
  return offsets;
}

void addOnce(std::vector<int>& list, int p) {
  if (p >= 0 && p < kPitchCount && std::find(list.begin(), list.end(), p) == list.end())
    list.push_back(p);
}

// The best `count` local maxima of `values` over the pitch grid.
std::vector<int> peaks(const std::vector<float>& values, int count) {
  std::vector<int> found;
  for (int p = 0; p < kPitchCount; ++p) {
    const float v = values[p];
    if (v <= 0) continue;
    if ((p > 0 && values[p - 1] > v) || (p + 1 < kPitchCount && values[p + 1] >= v)) continue;
    found.push_back(p);
  }
  std::sort(found.begin(), found.end(), [&](int a, int b) { return values[a] > values[b]; });
  if (static_cast<int>(found.size()) > count) found.resize(count);
  return found;
}

}  // namespace

std::vector<int> candidatePitches(const float* power, const float* base, int count) {
  std::vector<float> amplitude(player::kBandCount);
  for (int b = 0; b < player::kBandCount; ++b)
    amplitude[b] = std::sqrt(std::max(power[b] - base[b], 0.0f));
  // A harmonic may fall a band off the grid: take the largest of three.
  std::vector<float> wide(player::kBandCount);
  for (int b = 0; b < player::kBandCount; ++b) {
    wide[b] = amplitude[b];
    if (b > 0) wide[b] = std::max(wide[b], amplitude[b - 1]);
    if (b + 1 < player::kBandCount) wide[b] = std::max(wide[b], amplitude[b + 1]);
  }
  std::vector<float> salience(kPitchCount, 0.0f);
  for (int p = 0; p < kPitchCount; ++p)
    for (int h = 0; h < kHarmonics; ++h) {
      const int b = p + harmonicOffsets()[h];
      if (b >= player::kBandCount) break;
      salience[p] += wide[b] / std::sqrt(h + 1.0f);
    }
  std::vector<int> result;
  const std::vector<int> best = peaks(salience, count);
  for (int p : best) addOnce(result, p);
  // A third of a semitone either side of the best: a harmonic's energy
  // spreads over neighbouring bands, so the peak may sit one off.
  for (std::size_t k = 0; k < std::min<std::size_t>(best.size(), 3); ++k) {
    addOnce(result, best[k] - 1);
    addOnce(result, best[k] + 1);
  }
  if (!best.empty()) {
    addOnce(result, best.front() - player::kBandsPerOctave);
    addOnce(result, best.front() + player::kBandsPerOctave);
  }
  std::vector<float> raw(amplitude.begin(), amplitude.begin() + kPitchCount);
  for (int p : peaks(raw, 4)) addOnce(result, p);
  return result;
}

}  // namespace imitate
