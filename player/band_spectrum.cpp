/*
 * Turns one 4,096-sample stretch of a signal into power at each band. The stretch is Hann-windowed
 * and transformed with FFTW, and each band reads its power by interpolating between FFT bins. The
 * plan, its buffers, the window and each band's fractional bin are set up once per BandSpectrum,
 * so reusing one object for many windows costs only the transform. An object's buffers are shared
 * by its calls, so each thread needs its own.
 */
#include "player/band_spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <numbers>

#include "player/fftw_planner.h"

namespace player {

// FFTW's planner functions may not run on two threads at once, so plan creation and destruction
// share this lock; executing a plan needs no lock.
std::mutex& fftwPlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Owns the FFTW input and output buffers and the plan tied to them.
struct BandSpectrum::Fft {
  double* in = fftw_alloc_real(kBandWindow);
  fftw_complex* out = fftw_alloc_complex(kBandWindow / 2 + 1);
  fftw_plan plan = nullptr;
  Fft() {
    std::lock_guard lock(fftwPlannerMutex());
    // FFTW_ESTIMATE builds the plan without timing trial transforms, so constructing a
    // BandSpectrum stays cheap.
    plan = fftw_plan_dft_r2c_1d(kBandWindow, in, out, FFTW_ESTIMATE);
  }
  ~Fft() {
    {
      std::lock_guard lock(fftwPlannerMutex());
      fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
  }
};

double bandFrequency(double band) {
  return kLowestBand * std::exp2(band / kBandsPerOctave);
}

BandSpectrum::BandSpectrum() : fft_(new Fft), window_(kBandWindow), bins_(kBandCount) {
  for (int n = 0; n < kBandWindow; ++n)
    window_[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kBandWindow);
  // Each band's frequency as a fractional FFT bin: 55 Hz gives 55 × 4096 / 44100 ≈ 5.11.
  for (int b = 0; b < kBandCount; ++b) bins_[b] = bandFrequency(b) * kBandWindow / 44100.0;
}

BandSpectrum::~BandSpectrum() {
  delete fft_;
}

void BandSpectrum::at(std::span<const std::int16_t> signal, std::int64_t centre,
                      std::span<float> power) {
  const std::int64_t size = static_cast<std::int64_t>(signal.size());
  for (int n = 0; n < kBandWindow; ++n) {
    const std::int64_t i = centre - kBandWindow / 2 + n;
    // Positions outside the signal read as zero, so windows at the start or end see silence there.
    fft_->in[n] = i >= 0 && i < size ? signal[static_cast<std::size_t>(i)] * window_[n] : 0.0;
  }
  transform(power);
}

void BandSpectrum::at(std::span<const float> signal, std::int64_t centre, std::span<float> power) {
  const std::int64_t size = static_cast<std::int64_t>(signal.size());
  for (int n = 0; n < kBandWindow; ++n) {
    const std::int64_t i = centre - kBandWindow / 2 + n;
    fft_->in[n] = i >= 0 && i < size ? signal[static_cast<std::size_t>(i)] * window_[n] : 0.0;
  }
  transform(power);
}

void BandSpectrum::transform(std::span<float> power) {
  fftw_execute(fft_->plan);
  const auto binPower = [&](int k) {
    return fft_->out[k][0] * fft_->out[k][0] + fft_->out[k][1] * fft_->out[k][1];
  };
  for (int b = 0; b < kBandCount; ++b) {
    // Power is interpolated linearly between bins k and k+1; for 5.11 that is bin 5 plus 0.11 of
    // the step to bin 6. The top band lies far below the last bin, so k+1 is always in range.
    const int k = static_cast<int>(bins_[b]);
    const double fraction = bins_[b] - k;
    power[b] = static_cast<float>(binPower(k) + fraction * (binPower(k + 1) - binPower(k)));
  }
}

}  // namespace player
