/*
 * Checks the view axes: a FrequencyAxis that gives every octave the same height within a pixel
 * span, with the lowest frequency at the bottom, and that maps back from pixels to hertz. It also
 * checks note numbering and names, and the tick lists for time and hertz with their labels and
 * minimum spacing.
 */
#include "view/axes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using view::FrequencyAxis;
using view::TimeAxis;

TEST(FrequencyAxis, OctavesAreEquallyHighAndTheMappingInverts) {
  // The last two values are the top and bottom pixels, 40 and 840, so the lowest frequency maps to
  // the bottom edge.
  const FrequencyAxis axis{view::kLowestHertz, view::kHighestHertz, 40, 840};
  EXPECT_DOUBLE_EQ(axis.y(view::kLowestHertz), 840);
  EXPECT_DOUBLE_EQ(axis.y(view::kHighestHertz), 40);
  EXPECT_NEAR(axis.y(110) - axis.y(220), axis.y(1000) - axis.y(2000), 1e-9);
  for (double hz : {55.0, 440.0, 1000.0, 7999.0}) EXPECT_NEAR(axis.hertz(axis.y(hz)), hz, 1e-9);
  // Rows count from the plot's top edge; 1 kHz lies inside the row it names.
  const int row = axis.row(1000);
  // row is an offset from top, so y(1000) must fall in the half-open pixel range from top + row to
  // top + row + 1.
  EXPECT_LE(axis.top + row, axis.y(1000));
  EXPECT_GT(axis.top + row + 1, axis.y(1000));
}

TEST(Notes, NamesAndFrequenciesFollowTheChipsNumbering) {
  // Note 57 is 440 Hz and note 33, 24 below it, is 110 Hz; note 0 is named C0, so octave numbers
  // change at C.
  EXPECT_DOUBLE_EQ(view::noteHertz(57), 440.0);
  EXPECT_NEAR(view::noteOf(110.0), 33.0, 1e-12);
  const struct {
    int note;
    const char* name;
  } cases[] = {{57, "A4"}, {33, "A2"}, {60, "C5"}, {61, "C#5"}, {0, "C0"}, {107, "B8"}};
  for (const auto& c : cases) EXPECT_EQ(view::noteName(c.note), c.name) << c.note;
}

TEST(TimeTicks, SecondsUpToAMinuteThenMinutesAndSeconds) {
  // 4.1 s over 1500 pixels, with ticks at least 90 pixels apart, gives half-second steps labelled
  // with one decimal.
  const TimeAxis shortAxis{0, 4.1, 0, 1500};
  const auto ticks = view::timeTicks(shortAxis, 90);
  ASSERT_GE(ticks.size(), 5u);
  EXPECT_EQ(ticks[0].label, "0.0");
  EXPECT_EQ(ticks[1].label, "0.5");
  for (std::size_t i = 1; i < ticks.size(); ++i)
    EXPECT_GE(shortAxis.x(ticks[i].value) - shortAxis.x(ticks[i - 1].value), 90);

  // 600 s over 700 pixels steps by two minutes in m:ss, and a 90 s axis already uses m:ss with 10
  // s steps.
  const TimeAxis longAxis{0, 600, 0, 700};
  const auto minutes = view::timeTicks(longAxis, 90);
  ASSERT_GE(minutes.size(), 3u);
  EXPECT_EQ(minutes[1].label, "2:00");
  EXPECT_EQ(minutes.back().label, "10:00");
  const auto seconds = view::timeTicks({0, 90, 0, 1500}, 90);
  EXPECT_EQ(seconds[1].label, "0:10");
}

TEST(HertzTicks, RoundNumbersSpacedApart) {
  const FrequencyAxis axis{view::kLowestHertz, view::kHighestHertz, 0, 800};
  // With 20 pixels of spacing, the labels here are round 1-2-5 values, and thousands are written
  // with k.
  const auto ticks = view::hertzTicks(axis, 20);
  std::vector<std::string> labels;
  for (const auto& t : ticks) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"100", "200", "500", "1k", "2k", "5k"}));
}

}  // namespace
