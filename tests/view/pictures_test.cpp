#include "view/pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>

#include "view/chart_frame.h"
#include "view/colour_map.h"
#include "view/layers.h"
#include "view_fixtures.h"

namespace {

const QSize kSize(1600, 900);

double lightness(QRgb pixel) {
  return QColor(pixel).lightnessF();
}

bool isVoiceColour(QRgb pixel, int voice) {
  const QColor want = view::voiceColour(voice), got(pixel);
  return std::abs(want.red() - got.red()) < 40 && std::abs(want.green() - got.green()) < 40 &&
         std::abs(want.blue() - got.blue()) < 40;
}

// The rows of a column inside the plot where the pixels take the colour, top to bottom.
std::vector<int> rowsOfColour(const QImage& image, const QRect& plot, int x, int voice) {
  std::vector<int> rows;
  for (int y = plot.top() + 2; y < plot.bottom() - 1; ++y)
    if (isVoiceColour(image.pixel(x, y), voice)) rows.push_back(y);
  return rows;
}

// Pixels of the text colour in a rectangle: there is writing in it.
int textPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (lightness(image.pixel(x, y)) > 0.6) ++count;
  return count;
}

view::VoiceTracks voiceAt(double hertz, double seconds) {
  const int frames = static_cast<int>(seconds * 15);
  const auto bytes =
      view_testing::trackBytes(frames, {{100000, static_cast<std::int32_t>(hertz * 10)}}, 15, true);
  view::VoiceTracks tracks;
  EXPECT_EQ(view::decodeVoiceTracks(bytes.data(), bytes.size(), tracks), "");
  return tracks;
}

TEST(SpectrogramPicture, HasTheSizeAskedFor) {
  const view::MonoSound sound = view_testing::tone(440, 0.5);
  for (QSize size : {QSize(1600, 900), QSize(800, 450), QSize(333, 211)})
    EXPECT_EQ(view::drawSpectrogramPicture(sound, voiceAt(440, 0.5), "a", size).size(), size);
}

TEST(SpectrogramPicture, AOneKilohertzToneAndItsVoiceLieOnTheRowOfOneKilohertz) {
  const view::MonoSound sound = view_testing::tone(1000, 2.0);
  const view::ChartLayout layout = view::layoutChart(kSize, 2.0);
  const int y1k = layout.plot.top() + layout.frequency.row(1000);
  const int x = layout.plot.left() + layout.plot.width() / 2;

  // Without voices, the loudest pixels of a column are 1 kHz's: those furthest
  // along the colour map (the octave lines drawn over them match no entry),
  // as bright as the picture gets but for the onset, in a band no higher
  // than one bin of the shortest window (43 Hz, 7 rows here).
  const QImage bare = view::drawSpectrogramPicture(sound, view::VoiceTracks{}, "tone", kSize);
  std::vector<int> entries;
  for (int y = layout.plot.top(); y < layout.plot.bottom(); ++y) {
    const QRgb pixel = bare.pixel(x, y) & 0xffffff;
    const auto entry = std::find(view::kViridis.begin(), view::kViridis.end(), pixel);
    entries.push_back(
        entry == view::kViridis.end() ? -1 : static_cast<int>(entry - view::kViridis.begin()));
  }
  const int best = *std::max_element(entries.begin(), entries.end());
  EXPECT_GE(best, 250);
  int top = -1, bottom = -1;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (entries[static_cast<std::size_t>(i)] >= best - 2) {
      if (top < 0) top = layout.plot.top() + i;
      bottom = layout.plot.top() + i;
    }
  EXPECT_LE(top, y1k);
  EXPECT_GE(bottom, y1k);
  EXPECT_LE(bottom - top, 8);

  // Voice 0's line covers that row, and only near it.
  const QImage drawn = view::drawSpectrogramPicture(sound, voiceAt(1000, 2.0), "tone", kSize);
  const std::vector<int> rows = rowsOfColour(drawn, layout.plot, x, 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), y1k);
  EXPECT_GE(rows.back(), y1k);
  EXPECT_LE(rows.back() - rows.front(), 4);
}

TEST(SpectrogramPicture, TitleTicksAndLegendAreWritten) {
  const view::MonoSound sound = view_testing::tone(1000, 1.0);
  for (QSize size : {QSize(1600, 900), QSize(800, 450)}) {
    const view::ChartLayout layout = view::layoutChart(size, 1.0);
    const QRect& p = layout.plot;
    const QImage picture =
        view::drawSpectrogramPicture(sound, voiceAt(1000, 1.0), "a title line", size);
    const QImage untitled = view::drawSpectrogramPicture(sound, voiceAt(1000, 1.0), "", size);
    // Left of the colour bar, whose "dB" stands above it.
    const QRect title(0, 0, layout.colourBar.left() - 4, p.top() - 2);
    EXPECT_GT(textPixels(picture, title), 50);
    EXPECT_EQ(textPixels(untitled, title), 0);
    EXPECT_GT(textPixels(picture, QRect(0, p.top(), p.left() - 2, p.height())), 100);  // Hz
    EXPECT_GT(textPixels(picture,
                         QRect(p.right() + 3, p.top(), size.width() - p.right() - 3, p.height())),
              50);  // octave names
    const QRect below(p.left(), p.bottom() + 3, p.width(), size.height() - p.bottom() - 3);
    EXPECT_GT(textPixels(picture, below), 300);  // times and legend
    // The colour bar runs from the loudest colour at the top to the quietest,
    // its dB written beside it.
    const QRect& bar = layout.colourBar;
    const int middle = bar.left() + bar.width() / 2;
    const auto entry = [&](int y) {
      const QRgb pixel = picture.pixel(middle, y) & 0xffffff;
      return std::find(view::kViridis.begin(), view::kViridis.end(), pixel) -
             view::kViridis.begin();
    };
    EXPECT_GE(entry(bar.top() + 1), 252);
    EXPECT_LE(entry(bar.bottom() - 1), 3);
    EXPECT_GT(entry(bar.top() + bar.height() / 4), entry(bar.top() + bar.height() / 2));
    EXPECT_GT(textPixels(picture, QRect(bar.right() + 2, bar.top(), size.width() - bar.right() - 2,
                                        bar.height())),
              50);
  }
}

TEST(PianoRollPicture, ANoteAOfOctaveFourLiesOnTheRowOfA4) {
  generator::PlayedTrack played;
  played.settings.soundingUnit = 15;
  played.frameCount = 30;
  played.grid.clear(30);
  for (int f = 0; f < 30; ++f) played.grid.cell(f, 0) = {57, 31, 0};
  for (int f = 0; f < 30; ++f) played.grid.cell(f, 1) = {69, 31, 0};
  const view::PianoRollNotes roll = view::collectNotes(played);
  for (QSize size : {QSize(1600, 900), QSize(800, 450)}) {
    for (bool over : {false, true}) {
      const view::MonoSound sound = view_testing::tone(440, 2.0);
      const QImage picture =
          view::drawPianoRollPicture(roll, over ? &sound : nullptr, "roll", size);
      ASSERT_EQ(picture.size(), size);
      const view::ChartLayout layout = view::layoutChart(size, 2.0, over);
      const int x = layout.plot.left() + layout.plot.width() / 4;
      const std::vector<int> rows = rowsOfColour(picture, layout.plot, x, 0);
      ASSERT_FALSE(rows.empty()) << over;
      const double a4 = layout.frequency.y(440.0);
      EXPECT_NEAR((rows.front() + rows.back() + 1) / 2.0, a4, 1.0) << over;
      // One semitone high, and A5 of channel 1 an octave above.
      EXPECT_NEAR(
          rows.back() + 1 - rows.front(),
          layout.frequency.y(view::noteHertz(56.5)) - layout.frequency.y(view::noteHertz(57.5)),
          1.5);
      const std::vector<int> upper = rowsOfColour(picture, layout.plot, x, 1);
      ASSERT_FALSE(upper.empty());
      EXPECT_NEAR((upper.front() + upper.back() + 1) / 2.0, layout.frequency.y(880.0), 1.0);
    }
  }
}

}  // namespace
