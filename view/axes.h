#pragma once
// The mappings between what a picture shows and where it shows it: time to x,
// frequency (or note) to y on a logarithmic scale, and the ticks worth a label.
// They take any visible range and any size, so a zoomed view reuses them.

#include <string>
#include <vector>

namespace view {

// Seconds from t0 to t1 across the pixels from left to right (right exclusive).
struct TimeAxis {
  double t0 = 0, t1 = 1;
  double left = 0, right = 1;

  double x(double seconds) const { return left + (seconds - t0) / (t1 - t0) * (right - left); }
  double seconds(double xPixel) const { return t0 + (xPixel - left) / (right - left) * (t1 - t0); }
};

// Frequencies from low (at the bottom pixel edge) to high (at the top pixel
// edge), logarithmically: every octave is the same height.
struct FrequencyAxis {
  double low = 0, high = 0;
  double top = 0, bottom = 0;

  double y(double hertz) const;
  double hertz(double yPixel) const;
  // The pixel row (top = 0 of the plot area) whose span holds the frequency.
  int row(double hertz) const;
};

// The range every picture shows: the analyser's 55 Hz .. 8 kHz, from half a
// semitone below A1 to C9, so that the end notes get whole rows.
inline constexpr double kLowestHertz = 53.434;
inline constexpr double kHighestHertz = 8372.02;

// The chip's note numbers: semitones above C0, 57 is A4 at 440 Hz.
double noteHertz(double note);
double noteOf(double hertz);
// "A4", "C#5": the note's name and octave.
std::string noteName(int note);

struct Tick {
  double value;
  std::string label;
};

// Ticks of a time range, spaced so that labels stand at least minSpacing
// pixels apart: seconds ("0", "2.5") up to a minute, minutes:seconds
// ("1:30") when the range reaches past one.
std::vector<Tick> timeTicks(const TimeAxis& axis, double minSpacing);
// Frequency ticks at 1, 2 and 5 times a power of ten ("100", "2k") in range.
std::vector<Tick> hertzTicks(const FrequencyAxis& axis, double minSpacing);

}  // namespace view
