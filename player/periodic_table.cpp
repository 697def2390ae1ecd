/*
 * Builds one band-limited cycle per key, caches it and plays cycles back. table() writes the
 * staircase's exact Fourier coefficients into a half spectrum, runs one reusable inverse real FFT
 * and keeps the result with its first sample repeated at the end. TableOscillator reads any such
 * table by linear interpolation with a phase that carries over between calls, so a channel can
 * switch tables without a jump in phase.
 */
#include "player/periodic_table.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "player/fftw_planner.h"

namespace player {
namespace {

constexpr double kHighestHarmonic = 20'000.0;
constexpr double kRate = 44'100.0;

}  // namespace

// Owns the transform's arrays and plan, and the plan is bound to these two arrays, so every table
// is built through them. FFTW's planner is not thread-safe, which is why plan creation and
// destruction take the shared planner mutex.
struct PeriodicTables::Fft {
  fftw_complex* spectrum = fftw_alloc_complex(kSize / 2 + 1);
  double* cycle = fftw_alloc_real(kSize);
  fftw_plan plan = nullptr;
  Fft() {
    std::lock_guard lock(fftwPlannerMutex());
    plan = fftw_plan_dft_c2r_1d(kSize, spectrum, cycle, FFTW_ESTIMATE);
  }
  ~Fft() {
    {
      std::lock_guard lock(fftwPlannerMutex());
      fftw_destroy_plan(plan);
    }
    fftw_free(spectrum);
    fftw_free(cycle);
  }
};

PeriodicTables::PeriodicTables() : fft_(std::make_unique<Fft>()) {}
PeriodicTables::~PeriodicTables() = default;

const float* PeriodicTables::table(std::uint64_t key, double frequency,
                                   std::span<const double> steps) {
  // On a hit, frequency and steps are ignored, so the key alone must tell the tables apart.
  if (auto found = tables_.find(key); found != tables_.end()) return found->second.data();
  using namespace std::complex_literals;
  const int stepCount = static_cast<int>(steps.size());
  // Harmonics reach up to 20 kHz and stay below the spectrum's last bin: at 440 Hz, 20000 / 440
  // gives 45.
  const int harmonics =
      std::min(kSize / 2 - 1, static_cast<int>(std::min(kHighestHarmonic, kRate / 2) / frequency));
  // Every bin, DC and Nyquist included, is cleared on each call, because a c2r transform may
  // overwrite its input and all bins above `harmonics` must be zero.
  for (int k = 0; k <= kSize / 2; ++k) fft_->spectrum[k][0] = fft_->spectrum[k][1] = 0.0;
  // A staircase's harmonic k: the steps' DFT times the transform of one held step.
  for (int k = 1; k <= harmonics; ++k) {
    std::complex<double> sum = 0.0;
    for (int j = 0; j < stepCount; ++j)
      sum +=
          steps[j] * std::exp(-2i * std::numbers::pi * double(k) * double(j) / double(stepCount));
    const std::complex<double> hold =
        (1.0 - std::exp(-2i * std::numbers::pi * double(k) / double(stepCount))) /
        (2i * std::numbers::pi * double(k));
    const std::complex<double> c = sum * hold;
    fft_->spectrum[k][0] = c.real();
    fft_->spectrum[k][1] = c.imag();
  }
  // The inverse is unnormalised: it adds each coefficient to its conjugate, which is the Fourier
  // series itself, so the cycle comes out at the staircase's own scale.
  fftw_execute(fft_->plan);
  std::vector<float> cycle(kSize + 1);
  for (int n = 0; n < kSize; ++n) cycle[n] = static_cast<float>(fft_->cycle[n]);
  cycle[kSize] = cycle[0];
  return tables_.emplace(key, std::move(cycle)).first->second.data();
}

void TableOscillator::play(const float* table, double frequency, float gain, std::span<float> out) {
  const double increment = frequency / kRate;
  double at = phase;
  for (float& sample : out) {
    const double position = at * PeriodicTables::kSize;
    const int index = static_cast<int>(position);
    const float fraction = static_cast<float>(position - index);
    // index + 1 can reach kSize, which is why each table holds the extra repeated sample.
    sample = gain * (table[index] + fraction * (table[index + 1] - table[index]));
    at += increment;
    if (at >= 1.0) at -= std::floor(at);
  }
  phase = at;
}

void TableOscillator::advance(double frequency, std::size_t samples) {
  phase = std::fmod(phase + frequency / kRate * static_cast<double>(samples), 1.0);
}

}  // namespace player
