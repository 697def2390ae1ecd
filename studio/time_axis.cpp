/*
 * Holds the stretch of the sound that the views show, from start_ over span_, inside length_. zoom
 * and scroll, and follow when it moves, end in clamp, which keeps start_ between 0 and length_
 * minus span_, so the window stays inside the sound.
 */
#include "studio/time_axis.h"

#include <algorithm>

namespace studio {

void TimeAxis::setLength(double seconds) {
  length_ = std::max(seconds, kShortestSpan);
  showAll();
}

void TimeAxis::showAll() {
  start_ = 0.0;
  span_ = length_;
}

void TimeAxis::zoom(double factor, double anchor) {
  if (factor <= 0) return;
  const double share = (anchor - start_) / span_;
  span_ = std::clamp(span_ / factor, kShortestSpan, length_);
  start_ = anchor - share * span_;
  clamp();
}

void TimeAxis::scroll(double seconds) {
  start_ += seconds;
  clamp();
}

void TimeAxis::follow(double seconds) {
  if (seconds < start_ || seconds > start_ + span_) {
    start_ = seconds;
    clamp();
  }
}

void TimeAxis::clamp() {
  start_ = std::clamp(start_, 0.0, length_ - span_);
}

}  // namespace studio
