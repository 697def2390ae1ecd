#include "imitate/waveform_estimate.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "player/timeline.h"

namespace imitate {
namespace {

constexpr int kWindow = 4096;
constexpr int kHarmonics = 15;    // a 32-sample table holds up to 15 (16 is its Nyquist)
constexpr int kMostNotes = 1500;  // frames read per table, spread over the sounding ones
constexpr double kHighest = 20000.0;

using Complex = std::complex<double>;

// The windowed transform of the samples around `centre` at each multiple of f0.
std::array<Complex, kHarmonics> harmonicsAt(std::span<const std::int16_t> samples,
                                            std::int64_t centre, double f0) {
  std::array<Complex, kHarmonics> x{};
  std::array<Complex, kHarmonics> phasor, step;
  for (int h = 0; h < kHarmonics; ++h) {
    phasor[h] = 1.0;
    step[h] = std::polar(1.0, -2.0 * std::numbers::pi * (h + 1) * f0 / player::kSampleRate);
  }
  const std::int64_t first = centre - kWindow / 2;
  for (int n = 0; n < kWindow; ++n) {
    const std::int64_t i = first + n;
    const double value = i >= 0 && i < std::int64_t(samples.size())
                             ? samples[static_cast<std::size_t>(i)] *
                                   (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kWindow))
                             : 0.0;
    for (int h = 0; h < kHarmonics; ++h) {
      if (value != 0.0) x[h] += value * phasor[h];
      phasor[h] *= step[h];
    }
  }
  return x;
}

// The windowed transform at one frequency.
Complex transformAt(std::span<const std::int16_t> samples, std::int64_t centre, double f) {
  Complex x = 0.0, phasor = 1.0;
  const Complex step = std::polar(1.0, -2.0 * std::numbers::pi * f / player::kSampleRate);
  const std::int64_t first = centre - kWindow / 2;
  for (int n = 0; n < kWindow; ++n, phasor *= step) {
    const std::int64_t i = first + n;
    if (i < 0 || i >= std::int64_t(samples.size())) continue;
    x += samples[static_cast<std::size_t>(i)] *
         (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kWindow)) * phasor;
  }
  return x;
}

// The note's own frequency near the grid's f0, from how far the
// fundamental's phase turns between two windows a little apart: the grid is
// a third of a semitone coarse, which puts the upper harmonics well off.
double refinedFrequency(std::span<const std::int16_t> samples, std::int64_t centre, double f0) {
  constexpr int kApart = 256;
  const Complex a = transformAt(samples, centre - kApart / 2, f0);
  const Complex b = transformAt(samples, centre + kApart / 2, f0);
  if (std::abs(a) <= 0 || std::abs(b) <= 0) return f0;
  const double turn = std::arg(b * std::conj(a));  // beyond the turn f0 itself makes
  const double refined = f0 + turn * player::kSampleRate / (2.0 * std::numbers::pi * kApart);
  return std::abs(refined / f0 - 1.0) < 0.03 ? refined : f0;
}

}  // namespace

player::Waveform estimateWaveform(std::span<const std::int16_t> samples,
                                  const std::vector<const ChannelPath*>& paths,
                                  const ChipTables& tables, int sixtiethsPerFrame) {
  struct Note {
    int frame, pitch;
  };
  // Only frames inside a held note: a window that reaches across a change
  // or into silence hears more than the note.
  const int margin =
      (kWindow / 2 / player::kSamplesPerSixtieth + sixtiethsPerFrame) / sixtiethsPerFrame;
  std::vector<Note> notes;
  for (const ChannelPath* path : paths) {
    const int frames = static_cast<int>(path->size());
    for (int f = margin; f + margin < frames; ++f) {
      const int pitch = (*path)[f].pitch;
      bool held = pitch >= 0;
      for (int k = f - margin; k <= f + margin && held; ++k) held = (*path)[k].pitch == pitch;
      if (held) notes.push_back({f, pitch});
    }
  }
  if (notes.empty()) return player::builtInWaveform();
  const std::size_t stride = std::max<std::size_t>(1, notes.size() / kMostNotes);
  std::array<double, kHarmonics> energy{};
  std::array<Complex, kHarmonics> coherent{};
  for (std::size_t n = 0; n < notes.size(); n += stride) {
    const std::int64_t centre =
        (std::int64_t(notes[n].frame) * sixtiethsPerFrame) * player::kSamplesPerSixtieth +
        sixtiethsPerFrame * player::kSamplesPerSixtieth / 2;
    const double f0 = refinedFrequency(samples, centre, tables.tone(notes[n].pitch).frequency);
    const std::array<Complex, kHarmonics> x = harmonicsAt(samples, centre, f0);
    if (std::abs(x[0]) <= 0) continue;
    const Complex unit = std::conj(x[0]) / std::abs(x[0]);
    Complex turn = 1.0;
    for (int h = 0; h < kHarmonics; ++h) {
      turn *= unit;
      if ((h + 1) * f0 >= kHighest) break;
      energy[h] += std::norm(x[h]);
      coherent[h] += x[h] * turn;
    }
  }
  if (energy[0] <= 0) return player::builtInWaveform();
  std::array<double, 32> shape{};
  for (int h = 0; h < kHarmonics; ++h) {
    if (energy[h] <= 0 || std::abs(coherent[h]) <= 0) continue;
    const double x = std::numbers::pi * (h + 1) / 32.0;
    const double magnitude = std::sqrt(energy[h]) * x / std::sin(x);
    const double phase = std::arg(coherent[h]);
    for (int k = 0; k < 32; ++k)
      shape[k] +=
          magnitude * std::cos(2.0 * std::numbers::pi * (h + 1) * (k / 32.0 - 0.25) + phase);
  }
  double peak = 0;
  for (double v : shape) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return player::builtInWaveform();
  player::Waveform table{};
  for (int k = 0; k < 32; ++k)
    table[k] =
        static_cast<std::int8_t>(std::clamp(std::lround(shape[k] * 127.0 / peak), -128L, 127L));
  return table;
}

}  // namespace imitate
