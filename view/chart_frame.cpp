/*
 * Lays out a chart and paints the frame around its plot. layoutChart derives everything from the
 * picture's height: the font size, the margins (measured in that font's lines), the plot and
 * colour-bar rectangles, and the time and frequency axes that map values onto the plot. Every
 * paint function takes that same layout and wraps its drawing in save and restore, so the
 * painter's pen, font and transform do not carry over between them. Call layoutChart first, then
 * any of the paint functions.
 */
#include "view/chart_frame.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "view/colour_map.h"

namespace view {
namespace {

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

ChartLayout layoutChart(QSize size, double seconds, bool colourBar) {
  ChartLayout layout;
  // For example, a height of 450 gives a scale of 0.5; pen widths elsewhere are never thinner than
  // 1.
  layout.scale = size.height() / 900.0;
  // The font grows with the height but stays between 11 and 22 pixels: 900 gives 16, while 450
  // gives 8, which is raised to 11.
  const int pixels = std::clamp(static_cast<int>(std::lround(size.height() / 56.0)), 11, 22);
  layout.font = QFont("DejaVu Sans");
  layout.font.setPixelSize(pixels);
  layout.titleFont = layout.font;
  layout.titleFont.setBold(true);
  const QFontMetricsF metrics(layout.font);
  const double line = metrics.height();
  // Room for the widest Hz label, the tick, and the rotated axis name that paintAxes draws in this
  // margin.
  const int left = static_cast<int>(std::ceil(metrics.horizontalAdvance("8000") + 2.2 * line));
  // The octave names, then the colour bar and its labels.
  const double names = metrics.horizontalAdvance("C#8") + 0.8 * line;
  const double bar = colourBar ? 0.9 * line : 0.0;
  const double labels = colourBar ? metrics.horizontalAdvance("-100") + 0.6 * line : 0.0;
  const int right = static_cast<int>(std::ceil(names + bar + labels));
  const int top = static_cast<int>(std::ceil(1.9 * line));
  const int bottom = static_cast<int>(std::ceil(3.3 * line));
  // Clamped to at least 1 so that a picture smaller than its margins still yields a valid,
  // non-empty plot and non-zero axis spans.
  layout.plot = QRect(left, top, std::max(size.width() - left - right, 1),
                      std::max(size.height() - top - bottom, 1));
  const QRect& p = layout.plot;
  if (colourBar)
    layout.colourBar = QRect(static_cast<int>(std::lround(p.left() + p.width() + names)), p.top(),
                             static_cast<int>(std::lround(bar)), p.height());
  // Floored at a millisecond so that t1 never equals t0 and TimeAxis never divides by zero for an
  // empty sound.
  layout.time = {0, std::max(seconds, 1e-3), double(p.left()), double(p.left() + p.width())};
  layout.frequency = {kLowestHertz, kHighestHertz, double(p.top()), double(p.top() + p.height())};
  return layout;
}

void paintOctaves(QPainter& painter, const ChartLayout& layout, int pitchClass) {
  painter.save();
  painter.setFont(layout.font);
  const QFontMetricsF metrics(layout.font);
  const QRect& p = layout.plot;
  QPen pen(QColor(255, 255, 255, 90), std::max(1.0, layout.scale), Qt::DashLine);
  // Walks every octave of the pitch class below note 120; with pitchClass 9 the first is note 9
  // (A0, four octaves below 440 Hz, i.e. 27.5 Hz), which the range check then skips.
  for (int note = pitchClass; note < 120; note += 12) {
    const double hz = noteHertz(note);
    if (hz < layout.frequency.low || hz > layout.frequency.high) continue;
    const double y = layout.frequency.y(hz);
    painter.setPen(pen);
    painter.drawLine(QPointF(p.left(), y), QPointF(p.left() + p.width(), y));
    painter.setPen(kText);
    // The name sits just past the plot's right edge, lowered by half the ascent so that it centres
    // on the line.
    painter.drawText(
        QPointF(p.left() + p.width() + 0.4 * metrics.height(), y + metrics.ascent() / 2 - 1),
        text(noteName(note)));
  }
  painter.restore();
}

void paintAxes(QPainter& painter, const ChartLayout& layout) {
  painter.save();
  painter.setFont(layout.font);
  const QFontMetricsF metrics(layout.font);
  const QRect& p = layout.plot;
  const double tick = 0.35 * metrics.height();
  painter.setPen(QPen(kText, std::max(1.0, layout.scale)));
  painter.setBrush(Qt::NoBrush);
  // Widened by half a pixel on each side, so a one-pixel pen runs along the pixels just outside
  // the plot rather than over its edge pixels.
  painter.drawRect(QRectF(p).adjusted(-0.5, -0.5, 0.5, 0.5));

  // Time: labels centred under their ticks, never past the picture's edges.
  const double bottom = p.top() + p.height();
  for (const Tick& t :
       timeTicks(layout.time, metrics.horizontalAdvance("00:00") + 1.5 * metrics.height())) {
    const double x = layout.time.x(t.value);
    painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + tick));
    const double w = metrics.horizontalAdvance(text(t.label));
    painter.drawText(QPointF(x - w / 2, bottom + tick + metrics.ascent()), text(t.label));
  }
  // Matches timeTicks, which switches to minutes:seconds labels once the range reaches past a
  // minute.
  const bool minutes = layout.time.t1 > 60.0;
  painter.drawText(QPointF(p.left(), bottom + tick + metrics.height() + metrics.ascent() + 2),
                   minutes ? "time (min:s)" : "time (s)");

  // Frequency: Hz at the left.
  for (const Tick& t : hertzTicks(layout.frequency, 1.3 * metrics.height())) {
    const double y = layout.frequency.y(t.value);
    painter.drawLine(QPointF(p.left() - tick, y), QPointF(p.left(), y));
    const double w = metrics.horizontalAdvance(text(t.label));
    painter.drawText(QPointF(p.left() - tick - 3 - w, y + metrics.ascent() / 2 - 1), text(t.label));
  }
  // Moves the origin into the left margin at the plot's vertical middle and rotates, so the name
  // reads upward and is centred on the plot.
  painter.translate(metrics.ascent() + 2, p.top() + p.height() / 2.0);
  painter.rotate(-90);
  const QString name = "frequency (Hz)";
  painter.drawText(QPointF(-metrics.horizontalAdvance(name) / 2, 0), name);
  painter.restore();
}

void paintColourBar(QPainter& painter, const ChartLayout& layout, float top, float range) {
  painter.save();
  painter.setFont(layout.font);
  const QFontMetricsF metrics(layout.font);
  const QRect& bar = layout.colourBar;
  for (int y = 0; y < bar.height(); ++y) {
    // Sampled at each row's centre: for a 100-row bar, row 0 gets share 0.995 and row 99 gets
    // 0.005.
    const float share = 1.0f - (y + 0.5f) / static_cast<float>(bar.height());
    painter.fillRect(QRect(bar.left(), bar.top() + y, bar.width(), 1),
                     QColor::fromRgb(levelColour(share)));
  }
  painter.setPen(QPen(kText, std::max(1.0, layout.scale)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(bar).adjusted(-0.5, -0.5, 0.5, 0.5));
  // Round levels, far enough apart for their labels.
  const double perDb = bar.height() / static_cast<double>(range);
  // For example, with a 600-pixel bar over 80 dB (7.5 pixels per dB), 10 dB spans 75 pixels, which
  // clears 1.6 lines of a 16-pixel font, so the step is 10.
  const int step = 10 * perDb >= 1.6 * metrics.height() ? 10 : 20;
  const double tick = 0.3 * metrics.height();
  // Starts at the first multiple of the step at or below top, e.g. top −3.2 with step 10 gives
  // −10; it then runs down to top − range (−83.2), labelling −10 through −80.
  for (int db = static_cast<int>(std::floor(top / step)) * step; db >= top - range; db -= step) {
    const double y = bar.top() + (top - db) * perDb;
    const double x = bar.left() + bar.width();
    painter.drawLine(QPointF(x, y), QPointF(x + tick, y));
    painter.drawText(QPointF(x + tick + 2, y + metrics.ascent() / 2 - 1), QString::number(db));
  }
  const QString unit = "dB";
  painter.drawText(QPointF(bar.left() + bar.width() / 2.0 - metrics.horizontalAdvance(unit) / 2,
                           bar.top() - 0.35 * metrics.height()),
                   unit);
  painter.restore();
}

void paintTitle(QPainter& painter, const ChartLayout& layout, const std::string& title) {
  painter.save();
  painter.setFont(layout.titleFont);
  painter.setPen(kText);
  const QFontMetricsF metrics(layout.titleFont);
  // The text starts a third of the left margin in, and the same amount is kept free at the right
  // edge.
  const double room = painter.device()->width() - 2.0 * layout.plot.left() / 3;
  const QString elided = metrics.elidedText(text(title), Qt::ElideMiddle, room);
  painter.drawText(QPointF(layout.plot.left() / 3.0, 0.35 * metrics.height() + metrics.ascent()),
                   elided);
  painter.restore();
}

void paintLegend(QPainter& painter, const ChartLayout& layout,
                 const std::vector<std::pair<QColor, std::string>>& entries) {
  painter.save();
  painter.setFont(layout.font);
  const QFontMetricsF metrics(layout.font);
  const double swatch = 1.6 * metrics.height();
  const double gap = 0.9 * metrics.height();
  double width = 0;
  for (const auto& entry : entries)
    width += swatch + 0.3 * metrics.height() + metrics.horizontalAdvance(text(entry.second)) + gap;
  const QRect& p = layout.plot;
  // The total includes a trailing gap; adding one gap back makes the last name end exactly at the
  // plot's right edge.
  double x = p.left() + p.width() - width + gap;
  // The same baseline as the time axis name, so the legend shares its row below the tick labels.
  const double baseline =
      p.top() + p.height() + 0.35 * metrics.height() + metrics.height() + metrics.ascent() + 2;
  const double middle = baseline - metrics.ascent() / 2 + 1;
  for (const auto& [colour, name] : entries) {
    painter.setPen(QPen(colour, std::max(2.0, 3 * layout.scale), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, middle), QPointF(x + swatch, middle));
    x += swatch + 0.3 * metrics.height();
    painter.setPen(kText);
    painter.drawText(QPointF(x, baseline), text(name));
    x += metrics.horizontalAdvance(text(name)) + gap;
  }
  painter.restore();
}

}  // namespace view
