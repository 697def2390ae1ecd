#pragma once
// The sound as a window length reads it. The long windows serve only the low
// rows, so they read the sound low-pass filtered and kept at every 8th or
// 32nd sample: the same window in time and the same bins in frequency, at a
// fraction of the transform's work.

#include <cstdint>
#include <vector>

#include "view/sound_input.h"

namespace view {

class DecimatedSound {
 public:
  // Every sample of the sound, read in place.
  explicit DecimatedSound(const MonoSound& sound);
  // The stretch of the sound from sample `from` to `to`, low-pass filtered
  // and every 8th sample kept: flat up to passband(8), and what would fold
  // below that 74 dB down.
  DecimatedSound(const MonoSound& sound, long from, long to);
  // The eighths filtered again and every 4th kept: every 32nd sample.
  explicit DecimatedSound(const DecimatedSound& eighths);

  int factor() const { return factor_; }
  // Indexes [first, first + count) times the window, into out: index i
  // stands for sample i·factor of the sound, 0 outside the stretch; values
  // keep the sound's scale, full scale 32,768.
  void windowed(long first, int count, const float* window, float* out) const;

 private:
  const MonoSound* sound_ = nullptr;
  int factor_ = 1;
  long first_ = 0;  // the index of values_[0]
  std::vector<float> values_;
};

// The highest frequency a factor keeps intact.
double passband(int factor);

}  // namespace view
