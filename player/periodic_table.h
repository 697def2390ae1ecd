#pragma once
// Band-limited tables for the PSG and SCC models. A channel that holds one
// period for a whole sixtieth puts out a periodic staircase: its spectrum is
// known exactly, so one cycle is synthesised from its harmonics below 20 kHz
// (FFTW's inverse real transform) and played back with linear interpolation.
// Nothing above 20 kHz is made, so nothing folds back; the interpolation's
// own images lie more than 80 dB down. The DC term is left out, which is how
// the models remove DC. Tables are kept per key for reuse.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace player {

class PeriodicTables {
 public:
  static constexpr int kSize = 4096;  // samples of one cycle; one more repeats the first

  PeriodicTables();
  ~PeriodicTables();
  PeriodicTables(const PeriodicTables&) = delete;
  PeriodicTables& operator=(const PeriodicTables&) = delete;

  // One cycle of the staircase `steps` (equal lengths, held values) at
  // `frequency` hertz, band-limited, without its mean. The caller's key names
  // the pair (steps, frequency) uniquely.
  const float* table(std::uint64_t key, double frequency, std::span<const double> steps);

 private:
  struct Fft;
  std::unique_ptr<Fft> fft_;
  std::unordered_map<std::uint64_t, std::vector<float>> tables_;
};

// Plays a table: a phase in cycles that runs on across table changes.
struct TableOscillator {
  double phase = 0.0;
  void play(const float* table, double frequency, float gain, std::span<float> out);
  void advance(double frequency, std::size_t samples);
};

}  // namespace player
