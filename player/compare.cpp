#include "player/compare.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace player {
namespace {

constexpr int kWindow = 4096;
constexpr int kHop = 735;
constexpr double kLowest = 55.0;
constexpr double kHighest = 8000.0;
constexpr int kPointsPerOctave = 12;
constexpr double kFloorDb = 50.0;
constexpr double kSilentRms = 32768.0 / 1000.0;  // -60 dB of full scale

class FrameSpectrum {
 public:
  FrameSpectrum()
      : in_(fftw_alloc_real(kWindow)),
        out_(fftw_alloc_complex(kWindow / 2 + 1)),
        plan_(fftw_plan_dft_r2c_1d(kWindow, in_, out_, FFTW_ESTIMATE)),
        window_(kWindow),
        power_(kWindow / 2 + 1) {
    for (int n = 0; n < kWindow; ++n)
      window_[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kWindow);
    const int points = static_cast<int>(std::log2(kHighest / kLowest) * kPointsPerOctave) + 1;
    for (int p = 0; p < points; ++p)
      bins_.push_back(kLowest * std::exp2(double(p) / kPointsPerOctave) * kWindow / 44100.0);
  }
  ~FrameSpectrum() {
    fftw_destroy_plan(plan_);
    fftw_free(in_);
    fftw_free(out_);
  }
  FrameSpectrum(const FrameSpectrum&) = delete;
  FrameSpectrum& operator=(const FrameSpectrum&) = delete;

  // The clamped dB spectrum of the window centred at `centre`.
  std::vector<double> at(std::span<const std::int16_t> signal, std::int64_t centre) {
    for (int n = 0; n < kWindow; ++n) {
      const std::int64_t i = centre - kWindow / 2 + n;
      const double value = i >= 0 && i < std::int64_t(signal.size()) ? signal[i] : 0.0;
      in_[n] = value * window_[n];
    }
    fftw_execute(plan_);
    for (int k = 0; k <= kWindow / 2; ++k)
      power_[k] = out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1];
    std::vector<double> db;
    for (double bin : bins_) {
      const int k = static_cast<int>(bin);
      const double fraction = bin - k;
      const double p = power_[k] + fraction * (power_[k + 1] - power_[k]);
      db.push_back(10.0 * std::log10(p + 1e-12));
    }
    const double peak = *std::max_element(db.begin(), db.end());
    for (double& value : db) value = std::max(value, peak - kFloorDb);
    return db;
  }

 private:
  double* in_;
  fftw_complex* out_;
  fftw_plan plan_;
  std::vector<double> window_, power_, bins_;
};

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
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double frameRms(std::span<const std::int16_t> signal, std::int64_t first) {
  double sum = 0;
  for (std::int64_t i = first; i < first + kHop && i < std::int64_t(signal.size()); ++i)
    sum += double(signal[i]) * signal[i];
  return std::sqrt(sum / kHop);
}

}  // namespace

double spectralSimilarity(std::span<const std::int16_t> original,
                          std::span<const std::int16_t> preview) {
  FrameSpectrum spectrum;
  double sum = 0;
  int frames = 0;
  for (std::int64_t first = 0; first < std::int64_t(original.size()); first += kHop) {
    if (frameRms(original, first) < kSilentRms) continue;
    const std::int64_t centre = first + kHop / 2;
    const std::vector<double> a = spectrum.at(original, centre);
    const std::vector<double> b = spectrum.at(preview, centre);
    sum += correlation(a, b);
    ++frames;
  }
  return frames == 0 ? 0.0 : sum / frames;
}

}  // namespace player
