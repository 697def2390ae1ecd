#pragma once
// The spectrogram of a sound: for each column of a visible time range, the
// level in dB of each row of a logarithmic frequency axis.
//
// One window cannot show both a semitone at 110 Hz (6.5 Hz apart) and a
// frame of 1/60 s (16.7 ms): a Hann window shows a dip between two tones
// only when they stand more than two bins apart, and a clear one (over
// 6 dB) at three, which at 110 Hz takes a window of half a second, thirty
// frames long. So each octave band of rows takes its own Hann window, the
// shortest in which a semitone at the band's lower edge spans two bins:
//
//   below 181 Hz      22,050 samples  500 ms   2.0 Hz bins (3.3 across 110 Hz's semitone)
//   181 .. 362 Hz      8,192          186 ms   5.4 Hz
//   362 .. 724 Hz      4,096           93 ms  10.8 Hz
//   724 .. 1,450 Hz    2,048           46 ms  21.5 Hz
//   above 1,450 Hz     1,024           23 ms  43 Hz: frames of 1/60 s stand apart
//
// Within a column, windows half their length apart cover its whole span and
// the loudest of them counts, so that a short event is never skipped however
// wide the column.

#include <cstdint>
#include <vector>

#include "view/axes.h"
#include "view/sound_input.h"

namespace view {

struct SpectrogramRequest {
  double t0 = 0, t1 = 1;  // the seconds shown
  int columns = 1;
  int rows = 1;  // row 0 at the top, at `high`
  double low = kLowestHertz, high = kHighestHertz;
  int threads = 2;  // the columns are shared out between them
};

struct Spectrogram {
  int columns = 0, rows = 0;
  // dB relative to a full-scale sinusoid, column-major: levels[c * rows + r].
  std::vector<float> levels;
  float peak = -200;  // the loudest level in the picture

  float level(int column, int row) const {
    return levels[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                  static_cast<std::size_t>(row)];
  }
};

// Levels below this are shown as the floor, whatever the peak.
inline constexpr float kSilentDb = -150;

Spectrogram computeSpectrogram(const MonoSound& sound, const SpectrogramRequest& request);

}  // namespace view
