/*
 * Draws a timeline widget over the shared time and pitch axes and turns wheel, key and mouse input
 * into changes of those axes or into signals. Each paint maps the axes onto plotArea() through
 * timeMapping() and frequencyAxis(), lets the subclass draw inside the clipped plot, then draws
 * the rulers, the loop, the play cursor and a focus frame over it. Input that moves an axis goes
 * through changed(), which emits axisChanged and repaints. A left press in the time ruler starts a
 * drag whose ends stay in dragFrom_ and dragTo_ until the release turns it into a seek or a
 * loopChosen signal.
 */
#include "studio/ui/timeline_view.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace studio::ui {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kScrollShare = 0.1;         // of the visible span, per key or wheel step
constexpr double kPitchScrollOctaves = 0.5;  // per key or wheel step

}  // namespace

// Negative times show as zero, and minutes are not padded. For example, 83.456 s rounds to 8346
// hundredths, which gives 1 minute, 83 % 60 = 23 seconds and 46 hundredths, so "1:23.46".
QString timeText(double seconds) {
  const long long hundredths = std::llround(std::max(seconds, 0.0) * 100);
  return QStringLiteral("%1:%2.%3")
      .arg(hundredths / 6000)
      .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

TimelineView::TimelineView(TimeAxis& axis, PitchAxis& pitch, QWidget* parent)
    : QWidget(parent), axis_(axis), pitch_(pitch) {
  // StrongFocus lets the widget take focus by click or Tab, so the arrow, plus, minus and 0 keys
  // reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  // Tracking makes moves without a pressed button reach mouseMoveEvent, so the readout follows the
  // pointer.
  setMouseTracking(true);
  setMinimumHeight(90);
}

void TimelineView::setCursorTime(double seconds) {
  cursor_ = seconds;
  update();
}

void TimelineView::setLoop(double from, double to, bool looping) {
  loopFrom_ = from;
  loopTo_ = to;
  looping_ = looping;
  update();
}

void TimelineView::setLeadingRoom(int pixels) {
  // An unchanged value skips the repaint.
  if (pixels == leadingRoom_) return;
  leadingRoom_ = pixels;
  update();
}

QRect TimelineView::plotArea() const {
  // The plot starts after the leading room and the pitch ruler. Its width and height never drop
  // below 1, so the axis mappings always get a non-empty pixel range. For example, a 400 px wide
  // widget with no leading room gets a plot from x = 34 that is 366 px wide.
  const int left = leadingRoom_ + kPitchRulerWidth;
  return {left, 0, std::max(1, width() - left), std::max(1, height() - kTimeRulerHeight)};
}

view::TimeAxis TimelineView::timeMapping() const {
  const QRect plot = plotArea();
  // The visible stretch [start, start + span] is spread over the plot's columns, from its left
  // edge to one past its last column.
  return {axis_.start(), axis_.start() + axis_.span(), static_cast<double>(plot.left()),
          static_cast<double>(plot.left() + plot.width())};
}

view::FrequencyAxis TimelineView::frequencyAxis() const {
  const QRect plot = plotArea();
  // The pitch axis's low and high ends are paired with the plot's top edge and the row below its
  // bottom, in that order.
  return {pitch_.low(), pitch_.high(), static_cast<double>(plot.top()),
          static_cast<double>(plot.top() + plot.height())};
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The rulers are part of the window around the plot.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect plot = plotArea();
  // Saving and restoring around the clip keeps the subclass's drawing inside the plot, while the
  // rulers drawn next still reach outside it.
  painter.save();
  painter.setClipRect(plot);
  paintContent(painter, plot);
  painter.restore();
  paintPitchRuler(painter);
  paintTimeRuler(painter);
  // The loop is drawn after the rulers so that its band lies over the seconds, and it is not
  // clipped, so its edge lines run down through the time ruler.
  paintLoop(painter);
  painter.save();
  painter.setClipRect(plot);
  const double x = timeMapping().x(cursor_);
  // QRect::right() is the last column inside the plot, so right() + 1 lets the cursor show at the
  // plot's far edge too.
  if (x >= plot.left() && x <= plot.right() + 1) {
    painter.setPen(QPen(QColor(255, 80, 60), 2));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 1));
  }
  painter.restore();
  if (hasFocus()) {
    painter.setPen(QPen(palette().highlight(), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

// The seconds below the plot, each at its tick.
void TimelineView::paintTimeRuler(QPainter& painter) const {
  const view::TimeAxis time = timeMapping();
  const QRect plot = plotArea();
  QFont font = painter.font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  painter.setFont(font);
  // Ticks are asked for at least two label widths apart, so their labels do not collide.
  const double spacing = QFontMetricsF(font).horizontalAdvance(QStringLiteral("00:00.0")) * 2;
  const double top = plot.bottom() + 1;
  for (const view::Tick& tick : view::timeTicks(time, spacing)) {
    const double x = time.x(tick.value);
    // Ticks within 12 px of the plot's edges are skipped, so no centred label is cut off at either
    // end.
    if (x < plot.left() + 12 || x > plot.right() - 12) continue;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(QPointF(x, top), QPointF(x, top + 3));
    painter.drawText(QRectF(x - spacing / 2, top + 2, spacing, kTimeRulerHeight - 2),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(tick.label));
  }
}

// The loop (or the one being dragged): a veil over the plot and a band in
// the time ruler between its ends.
void TimelineView::paintLoop(QPainter& painter) const {
  // While a drag is under way its two ends are sorted, because the pointer may have moved left of
  // where the drag began.
  const double from = dragging_ ? std::min(dragFrom_, dragTo_) : loopFrom_;
  const double to = dragging_ ? std::max(dragFrom_, dragTo_) : loopTo_;
  // An empty loop (from >= to) or a drag that has not moved draws nothing.
  if (to <= from) return;
  const view::TimeAxis time = timeMapping();
  const QRect plot = plotArea();
  // The ends are clamped to the plot, and a loop wholly out of view leaves right <= left and draws
  // nothing.
  const double left = std::max<double>(time.x(from), plot.left());
  const double right = std::min<double>(time.x(to), plot.right() + 1);
  if (right <= left) return;
  // A loop that is playing or being dragged is drawn in blue with stronger alpha; an idle loop is
  // drawn grey and fainter.
  const bool bright = looping_ || dragging_;
  const QColor colour = bright ? QColor(70, 150, 255) : QColor(150, 150, 160);
  QColor veil = colour;
  veil.setAlpha(bright ? 45 : 25);
  painter.fillRect(QRectF(left, plot.top(), right - left, plot.height()), veil);
  QColor band = colour;
  band.setAlpha(bright ? 150 : 90);
  painter.fillRect(QRectF(left, plot.bottom() + 1, right - left, kTimeRulerHeight), band);
  painter.setPen(QPen(colour, 1));
  for (double x : {left, right}) painter.drawLine(QPointF(x, plot.top()), QPointF(x, height()));
}

double TimelineView::timeAtX(double x) const {
  // The time is clamped to the sound, from 0 to axis_.length(), so a press or drag beyond either
  // end of the sound lands on that end.
  return std::clamp(timeMapping().seconds(x), 0.0, axis_.length());
}

// The C of every octave at the left of the plot, where there is room for it.
void TimelineView::paintPitchRuler(QPainter& painter) const {
  const view::FrequencyAxis frequency = frequencyAxis();
  const QRect plot = plotArea();
  QFont font = painter.font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  painter.setFont(font);
  const double lineHeight = QFontMetricsF(font).height();
  // 110 Hz and 220 Hz are one octave apart, so their distance gives the pixel height of one octave
  // at the current zoom.
  const double octave = std::abs(frequency.y(110.0) - frequency.y(220.0));
  // Every C while the octaves are tall enough; every other one when they are not.
  const int step = octave >= lineHeight * 1.2 ? 1 : 2;
  const double right = plot.left() - 4;
  // Each number picks the C of one octave, note 12 * number, for octaves 0 to 9. With step 2 only
  // the even octaves are labelled.
  for (int number = 0; number <= 9; number += step) {
    const double y = frequency.y(view::noteHertz(12.0 * number));
    // Labels closer than half a line to the plot's top or bottom are skipped, so none pokes out of
    // the ruler.
    if (y < plot.top() + lineHeight / 2 || y > plot.bottom() - lineHeight / 2) continue;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(QPointF(right, y), QPointF(right + 4, y));
    painter.drawText(QRectF(leadingRoom_, y - lineHeight / 2, right - leadingRoom_ - 1, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(view::noteName(12 * number)));
  }
}

void TimelineView::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units. Horizontal and vertical deltas are added, so a sideways wheel
  // works too.
  const double steps = event->angleDelta().y() / 120.0 + event->angleDelta().x() / 120.0;
  const QPointF at = event->position();
  // Ctrl zooms the time around the second under the pointer, Alt zooms the pitch around the
  // frequency under it, and Shift scrolls the pitch by half an octave per notch. For example, one
  // notch with Ctrl zooms by a factor of 1.25.
  if (event->modifiers() & Qt::ControlModifier)
    axis_.zoom(std::pow(kZoomStep, steps), timeMapping().seconds(at.x()));
  else if (event->modifiers() & Qt::AltModifier)
    pitch_.zoom(std::pow(kZoomStep, steps), frequencyAxis().hertz(at.y()));
  else if (event->modifiers() & Qt::ShiftModifier)
    pitch_.scroll(steps * kPitchScrollOctaves);
  else
    axis_.scroll(-steps * kScrollShare * axis_.span());
  // changed() runs even for a zero delta, so other views always repaint.
  changed();
  event->accept();
}

void TimelineView::keyPressEvent(QKeyEvent* event) {
  // The middle is taken before any change, so + and - zoom around the centre of what was visible.
  const double middle = axis_.start() + axis_.span() / 2;
  switch (event->key()) {
    case Qt::Key_Left:
      axis_.scroll(-kScrollShare * axis_.span());
      break;
    case Qt::Key_Right:
      axis_.scroll(kScrollShare * axis_.span());
      break;
    case Qt::Key_Up:
      pitch_.scroll(kPitchScrollOctaves);
      break;
    case Qt::Key_Down:
      pitch_.scroll(-kPitchScrollOctaves);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      axis_.zoom(kZoomStep, middle);
      break;
    case Qt::Key_Minus:
      axis_.zoom(1 / kZoomStep, middle);
      break;
    case Qt::Key_0:
      axis_.showAll();
      pitch_.showAll();
      break;
    default:
      // Unhandled keys go on to QWidget, and changed() is not called for them.
      QWidget::keyPressEvent(event);
      return;
  }
  changed();
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const double at = timeAtX(event->position().x());
  // In the time ruler a drag chooses a loop; a click there still seeks.
  if (event->position().y() > plotArea().bottom()) {
    dragging_ = true;
    dragFrom_ = dragTo_ = at;
    return;
  }
  // A press in the plot or in the pitch ruler seeks at once.
  emit seekRequested(at);
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  dragTo_ = timeAtX(event->position().x());
  const view::TimeAxis time = timeMapping();
  // The 4 px threshold is measured in pixels, not seconds, so a short drag counts as a click at
  // any zoom.
  if (std::abs(time.x(dragTo_) - time.x(dragFrom_)) < 4)
    emit seekRequested(dragFrom_);
  else
    emit loopChosen(std::min(dragFrom_, dragTo_), std::max(dragFrom_, dragTo_));
  update();
}

void TimelineView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (dragging_) {
    dragTo_ = timeAtX(point.x());
    // While dragging, the readout shows the chosen stretch with its ends sorted.
    emit readOut(timeText(std::min(dragFrom_, dragTo_)) + QStringLiteral(" – ") +
                 timeText(std::max(dragFrom_, dragTo_)));
    update();
    return;
  }
  if (!plotArea().contains(point)) {
    emit readOut(QString());
    return;
  }
  const QString more = describe(point);
  // The hover time is not clamped to the sound, unlike timeAtX; timeText shows negative times as
  // 0:00.00.
  const QString time = timeText(timeMapping().seconds(point.x()));
  // The subclass's description follows the time after three spaces, and only when it has one.
  emit readOut(more.isEmpty() ? time : time + QStringLiteral("   ") + more);
}

void TimelineView::leaveEvent(QEvent* event) {
  emit readOut(QString());
  QWidget::leaveEvent(event);
}

void TimelineView::changed() {
  // The axes are shared, so axisChanged lets the other views repaint as well as this one.
  emit axisChanged();
  update();
}

}  // namespace studio::ui
