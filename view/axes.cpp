/*
 * Maps time and frequency to pixels and chooses labelled ticks for the picture. Frequency runs
 * logarithmically from low at the bottom pixel to high at the top pixel, and notes count semitones
 * with note 57 at 440 Hz. The tick routines keep labels at least minSpacing pixels apart.
 */
#include "view/axes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace view {

double FrequencyAxis::y(double hertz) const {
  // The share of the log range above low: with low 20 and high 20000, about 632 Hz lands halfway
  // between bottom and top.
  const double share = std::log(hertz / low) / std::log(high / low);
  return bottom - share * (bottom - top);
}

double FrequencyAxis::hertz(double yPixel) const {
  const double share = (bottom - yPixel) / (bottom - top);
  return low * std::pow(high / low, share);
}

int FrequencyAxis::row(double hertz) const {
  return static_cast<int>(std::floor(y(hertz) - top));
}

// Tuned as the generator's quantiser: note 57 is 440 Hz.
double noteHertz(double note) {
  return 440.0 * std::pow(2.0, (note - 57.0) / 12.0);
}

double noteOf(double hertz) {
  return 57.0 + 12.0 * std::log2(hertz / 440.0);
}

std::string noteName(int note) {
  static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                         "F#", "G",  "G#", "A",  "A#", "B"};
  // Octaves round toward minus infinity, so a negative note still indexes the table: 57 gives A4
  // and -1 gives B-1.
  const int octave = note >= 0 ? note / 12 : (note - 11) / 12;
  return std::string(kNames[static_cast<std::size_t>(note - octave * 12)]) + std::to_string(octave);
}

namespace {

std::string secondsLabel(double seconds, double step, bool minutes) {
  char text[32];
  if (minutes) {
    const long whole = std::lround(seconds);
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  } else if (step < 1.0) {
    std::snprintf(text, sizeof text, "%.*f", step < 0.1 ? 2 : 1, seconds);
  } else {
    std::snprintf(text, sizeof text, "%.0f", seconds);
  }
  return text;
}

}  // namespace

std::vector<Tick> timeTicks(const TimeAxis& axis, double minSpacing) {
  static constexpr std::array<double, 16> kSteps = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,
                                                    5,    10,   15,   30,  60,  120, 300, 600};
  const double pixelsPerSecond = (axis.right - axis.left) / (axis.t1 - axis.t0);
  double step = kSteps.back();
  // The smallest step that is wide enough wins, with 600 s as the fallback. At 80 pixels a second
  // and minSpacing 60, 0.5 s is only 40 pixels, so the step is 1 s.
  for (double candidate : kSteps) {
    if (candidate * pixelsPerSecond >= minSpacing) {
      step = candidate;
      break;
    }
  }
  const bool minutes = axis.t1 > 60.0;
  if (minutes) step = std::max(step, 1.0);
  std::vector<Tick> ticks;
  // The 1e-9 tolerances keep rounding error from dropping a tick that falls exactly on t0 or t1.
  for (long i = static_cast<long>(std::ceil(axis.t0 / step - 1e-9));; ++i) {
    const double t = static_cast<double>(i) * step;
    if (t > axis.t1 + 1e-9) break;
    ticks.push_back({t, secondsLabel(t, step, minutes)});
  }
  return ticks;
}

std::vector<Tick> hertzTicks(const FrequencyAxis& axis, double minSpacing) {
  std::vector<Tick> ticks;
  double lastY = 1e300;
  for (double decade = 10; decade <= 1e5; decade *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double hz = decade * factor;
      if (hz < axis.low || hz > axis.high) continue;
      const double y = axis.y(hz);
      // A higher frequency has a smaller y, so this is the gap to the last kept tick. The first
      // tick always passes, because lastY starts huge.
      if (lastY - y < minSpacing) continue;
      lastY = y;
      char text[16];
      if (hz >= 1000)
        std::snprintf(text, sizeof text, "%gk", hz / 1000);
      else
        std::snprintf(text, sizeof text, "%g", hz);
      ticks.push_back({hz, text});
    }
  }
  return ticks;
}

}  // namespace view
