#pragma once
// The pitch axis the studio's views share, so that a note of the piano roll
// lies on the voice of the spectrogram it came from: which stretch of
// frequencies they show, on a logarithmic scale (every octave the same
// height). Each view spreads it over its own height; zooming keeps the pitch
// under the pointer where it is, and neither zooming nor scrolling leaves the
// whole range.

namespace studio {

class PitchAxis {
 public:
  // Zoom limit: at least an octave in the view.
  static constexpr double kNarrowestOctaves = 1.0;

  // The whole range, shown at first: that of the analysis and the pictures.
  PitchAxis();

  double low() const { return low_; }
  double high() const { return high_; }

  // factor > 1 zooms in; `anchor` (hertz) stays at the same y.
  void zoom(double factor, double anchor);
  // Moves the view up (positive) or down by `octaves`.
  void scroll(double octaves);
  void showAll();
  bool showsAll() const;

 private:
  void clamp();
  double low_, high_;
};

}  // namespace studio
