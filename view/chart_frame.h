#pragma once
// Where a picture puts its plot, and the frame around it: title, axes with
// ticks and labels, octave lines, legend. Sizes follow the picture's height so
// that 800 x 450 stays as readable as 1600 x 900.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <string>
#include <utility>
#include <vector>

#include "view/axes.h"

namespace view {

struct ChartLayout {
  QFont font, titleFont;
  double scale = 1;  // 1 at a height of 900
  QRect plot;        // the plot area, in picture pixels
  QRect colourBar;   // right of the octave names, as high as the plot; or none
  TimeAxis time;
  FrequencyAxis frequency;
};

// With room for the colour bar when the picture shows a spectrogram.
ChartLayout layoutChart(QSize size, double seconds, bool colourBar = true);

// Octave lines across the plot at every note of `pitchClass` (9: A, 0: C),
// named at the right.
void paintOctaves(QPainter& painter, const ChartLayout& layout, int pitchClass);
// The time axis below the plot and the frequency axis at its left.
void paintAxes(QPainter& painter, const ChartLayout& layout);
void paintTitle(QPainter& painter, const ChartLayout& layout, const std::string& title);
// The colour bar: the spectrogram's colours from its loudest level at the
// top to `range` dB below at the bottom, with ticks every 10 or 20 dB
// labelled in dB relative to a full-scale sinusoid.
void paintColourBar(QPainter& painter, const ChartLayout& layout, float top, float range);
// Swatches and names in a row at the bottom right.
void paintLegend(QPainter& painter, const ChartLayout& layout,
                 const std::vector<std::pair<QColor, std::string>>& entries);

inline const QColor kBackground{22, 22, 28};
inline const QColor kText{225, 225, 230};

}  // namespace view
