#pragma once
// Sound files made at test time by the everyday tools (ffmpeg, sox) from a
// reference WAV, and how well what the reader made of one lines up with it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// Runs a shell command in `dir` with its output thrown away; true on success.
inline bool runIn(const TempDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// ffmpeg quiet and without questions: `arguments` after the input options.
inline std::string ffmpeg(const std::string& arguments) {
  return "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
}

// Two seconds of a rising sweep, 44,100 Hz 16-bit stereo with a different
// sweep on each side: a lag shows as a clear drop of the correlation.
inline bool makeReference(const TempDir& dir, const std::string& name, double seconds = 2) {
  return runIn(dir, "sox -n -r 44100 -c 2 -b 16 " + name + " synth " + std::to_string(seconds) +
                        " sine 200-3000 sine 300-5000 gain -6");
}

struct Alignment {
  int lag = 0;  // frames the converted sound lags the reference by
  double correlation = 0;
};

// The lag within ±`maxLag` frames at which the two mono sounds (44,100 Hz)
// agree best over a window in the middle of the reference.
inline Alignment align(const std::vector<std::int16_t>& reference,
                       const std::vector<std::int16_t>& converted, int maxLag = 1'500) {
  constexpr std::size_t kWindow = 8'192;
  Alignment best{0, -2};
  if (reference.size() < kWindow + 2 * static_cast<std::size_t>(maxLag)) return best;
  const std::size_t from = (reference.size() - kWindow) / 2;
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double both = 0, ref = 0, conv = 0;
    for (std::size_t i = from; i < from + kWindow; ++i) {
      const auto j = static_cast<std::ptrdiff_t>(i) + lag;
      const double c =
          j >= 0 && j < static_cast<std::ptrdiff_t>(converted.size()) ? converted[j] : 0.0;
      both += reference[i] * c;
      ref += static_cast<double>(reference[i]) * reference[i];
      conv += c * c;
    }
    const double r = both / std::sqrt(ref * conv + 1e-9);
    if (r > best.correlation) best = {lag, r};
  }
  return best;
}

}  // namespace testing_support
