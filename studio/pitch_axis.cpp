/*
 * The axis keeps a low and a high frequency in hertz. zoom and scroll change them in octaves, and
 * clamp then slides them back inside the analysis range, keeping the span where it fits.
 */
#include "studio/pitch_axis.h"

#include <algorithm>
#include <cmath>

#include "view/axes.h"

namespace studio {
namespace {

const double kWholeOctaves = std::log2(view::kHighestHertz / view::kLowestHertz);

}  // namespace

PitchAxis::PitchAxis() {
  showAll();
}

void PitchAxis::showAll() {
  low_ = view::kLowestHertz;
  high_ = view::kHighestHertz;
}

bool PitchAxis::showsAll() const {
  return low_ <= view::kLowestHertz && high_ >= view::kHighestHertz;
}

void PitchAxis::zoom(double factor, double anchor) {
  if (factor <= 0 || anchor <= 0) return;
  const double octaves = std::log2(high_ / low_);
  // The anchor keeps its share of the span. With 4 octaves shown and the anchor 1 octave above
  // low_, below is 0.25; zooming by 2 makes next 2, and the anchor ends 0.5 octave above the new
  // low_.
  const double below = std::log2(anchor / low_) / octaves;  // the anchor's share from the bottom
  const double next = std::clamp(octaves / factor, kNarrowestOctaves, kWholeOctaves);
  low_ = anchor / std::exp2(below * next);
  high_ = low_ * std::exp2(next);
  clamp();
}

void PitchAxis::scroll(double octaves) {
  low_ *= std::exp2(octaves);
  high_ *= std::exp2(octaves);
  clamp();
}

void PitchAxis::clamp() {
  const double octaves = std::log2(high_ / low_);
  if (low_ < view::kLowestHertz) {
    low_ = view::kLowestHertz;
    high_ = low_ * std::exp2(octaves);
  }
  if (high_ > view::kHighestHertz) {
    high_ = view::kHighestHertz;
    low_ = std::max(view::kLowestHertz, high_ / std::exp2(octaves));
  }
}

}  // namespace studio
