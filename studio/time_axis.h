#pragma once
// The time axis the studio's views share: which stretch of the sound they
// show. Each view spreads it over its own width. Zooming keeps the time under
// the pointer where it is; scrolling and zooming never leave the sound.

namespace studio {

class TimeAxis {
 public:
  // Zoom limits: from the whole sound in the view down to this many seconds.
  static constexpr double kShortestSpan = 0.25;

  void setLength(double seconds);  // shows the whole sound

  double length() const { return length_; }
  double start() const { return start_; }
  double span() const { return span_; }

  // Between a time and a view's x, the view `width` pixels wide.
  double timeAt(double x, int width) const { return start_ + x * span_ / width; }
  double xAt(double seconds, int width) const { return (seconds - start_) * width / span_; }

  // factor > 1 zooms in; `anchor` (a time) stays at the same x.
  void zoom(double factor, double anchor);
  // Moves the view by `seconds` (negative: back).
  void scroll(double seconds);
  // Scrolls just enough to show `seconds`, a page at a time, as a player
  // follows its cursor.
  void follow(double seconds);
  void showAll();

 private:
  void clamp();
  double length_ = 1.0;
  double start_ = 0.0;
  double span_ = 1.0;
};

}  // namespace studio
