#include "studio/time_axis.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

TimeAxis axis(double length) {
  TimeAxis a;
  a.setLength(length);
  return a;
}

TEST(TimeAxis, ZoomKeepsTheTimeUnderThePointerAndStaysInsideTheSound) {
  TimeAxis a = axis(100.0);
  EXPECT_DOUBLE_EQ(a.timeAt(500, 1000), 50.0);
  a.zoom(4.0, a.timeAt(250, 1000));  // 25 s under x = 250
  EXPECT_DOUBLE_EQ(a.span(), 25.0);
  EXPECT_NEAR(a.xAt(25.0, 1000), 250.0, 1e-9);

  a.zoom(1000.0, 90.0);  // no closer than the shortest span
  EXPECT_DOUBLE_EQ(a.span(), TimeAxis::kShortestSpan);
  a.zoom(0.001, 99.0);  // no further than the whole sound
  EXPECT_DOUBLE_EQ(a.span(), 100.0);
  EXPECT_DOUBLE_EQ(a.start(), 0.0);

  a.zoom(10.0, 99.9);  // near the end the view stops at the end
  EXPECT_LE(a.start() + a.span(), 100.0 + 1e-9);
}

TEST(TimeAxis, ScrollingAndFollowingStopAtBothEnds) {
  TimeAxis a = axis(60.0);
  a.zoom(6.0, 0.0);  // 10 s a view
  a.scroll(-5.0);
  EXPECT_DOUBLE_EQ(a.start(), 0.0);
  a.scroll(100.0);
  EXPECT_DOUBLE_EQ(a.start(), 50.0);
  a.follow(55.0);  // visible: nothing moves
  EXPECT_DOUBLE_EQ(a.start(), 50.0);
  a.follow(12.0);  // a page from the cursor
  EXPECT_DOUBLE_EQ(a.start(), 12.0);
  a.follow(58.0);
  EXPECT_DOUBLE_EQ(a.start(), 50.0);
}

}  // namespace
}  // namespace studio
