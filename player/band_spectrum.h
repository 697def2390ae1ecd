#pragma once
// The spectrum of one moment of a sound on a perceptual frequency scale:
// power at points a third of a semitone apart from 55 Hz to 8 kHz, read from
// a 4,096-sample Hann window (FFTW) by interpolating between its bins. The
// comparison figure and the search that imitates a sound both hear through
// it, so that what the search aims at is what the figure measures.

#include <cstdint>
#include <span>
#include <vector>

namespace player {

inline constexpr int kBandWindow = 4096;
inline constexpr double kLowestBand = 55.0;  // hertz
inline constexpr int kBandsPerOctave = 36;
inline constexpr int kBandCount = 259;  // up to 55 x 2^(258 / 36), just above 7.9 kHz

// Frequency of band b.
double bandFrequency(double band);

class BandSpectrum {
 public:
  BandSpectrum();
  ~BandSpectrum();
  BandSpectrum(const BandSpectrum&) = delete;
  BandSpectrum& operator=(const BandSpectrum&) = delete;

  // Power at every band of the window centred at `centre` (samples outside
  // the signal count as silence), in the units of the samples squared.
  void at(std::span<const std::int16_t> signal, std::int64_t centre, std::span<float> power);
  void at(std::span<const float> signal, std::int64_t centre, std::span<float> power);

 private:
  void transform(std::span<float> power);
  struct Fft;
  Fft* fft_;
  std::vector<double> window_;
  std::vector<double> bins_;
};

}  // namespace player
