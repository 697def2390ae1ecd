#pragma once
// The spectrogram of a sound: for each column of a visible time range, the
// level in dB of each row of a logarithmic frequency axis.
//
// One window cannot show both a semitone at 110 Hz (6.5 Hz apart) and a
// frame of 1/60 s (16.7 ms). Bands of windows of different lengths can, but
// their edges show as seams, and the long windows smear every onset below
// them. So the picture is reassigned (Auger and Flandrin): each bin's energy
// is moved to the instantaneous frequency and the instant of what sounds in
// it, where a steady tone's bins all meet on its frequency and a click's on
// its instant. Then a long window keeps fine pitch without smearing onsets,
// and a short one fine time without blurring tones. Three window lengths
// share the rows, blended smoothly along the log frequency:
//
//   24,576 samples (557 ms) alone up to 115 Hz: 3.6 bins across a semitone at 110 Hz
//    4,096 samples  (93 ms) alone from 188 to 343 Hz
//    1,024 samples  (23 ms) alone from 700 Hz: frames of 1/60 s stand apart
//
// The longest window still takes two sounds a pause apart for one and
// leaves a faint floor between them, so wherever it has a share its level is
// cut to the 93 ms window's where that is quieter: the low rows keep the
// long window's pitch and the shorter one's time.
//
// Each point of energy is spread over one bin in frequency, with its whole
// level in every row it covers, so a steady sine shows its own level at any
// pitch and rows narrower than a bin never go empty; noise shows the energy
// of a bin, so it rises with the blend from the long windows to the short
// ones, smoothly. Pixels a column holds many windows of show the loudest,
// so that a short event is never averaged away however wide the column.
// Debian packages no C or C++ library that reassigns a spectrogram, so this
// is our own code on FFTW.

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
