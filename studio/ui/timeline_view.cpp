#include "studio/ui/timeline_view.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace studio::ui {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kScrollShare = 0.1;  // of the visible span, per key or wheel step

// A label over whatever the view shows: light text on a dark, half-clear box.
void paintLabel(QPainter& painter, const QPointF& at, const QString& text, Qt::Alignment align) {
  const QFontMetricsF metrics(painter.font());
  QRectF box(QPointF(0, 0), metrics.size(0, text) + QSizeF(6, 2));
  if (align & Qt::AlignHCenter)
    box.moveCenter(QPointF(at.x(), box.center().y()));
  else
    box.moveLeft(at.x());
  if (align & Qt::AlignVCenter)
    box.moveCenter(QPointF(box.center().x(), at.y()));
  else
    box.moveBottom(at.y());
  painter.fillRect(box, QColor(0, 0, 0, 150));
  painter.setPen(QColor(230, 230, 235));
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QString timeText(double seconds) {
  const long long hundredths = std::llround(std::max(seconds, 0.0) * 100);
  return QStringLiteral("%1:%2.%3")
      .arg(hundredths / 6000)
      .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

TimelineView::TimelineView(TimeAxis& axis, QWidget* parent) : QWidget(parent), axis_(axis) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumHeight(120);
}

void TimelineView::setCursorTime(double seconds) {
  cursor_ = seconds;
  update();
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintContent(painter, rect());
  paintTimeLabels(painter);
  const double x = axis_.xAt(cursor_, width());
  if (x >= 0 && x <= width()) {
    painter.setPen(QPen(QColor(255, 80, 60), 2));
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
  if (hasFocus()) {
    painter.setPen(QPen(palette().highlight(), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

void TimelineView::paintTimeLabels(QPainter& painter) const {
  const view::TimeAxis time{axis_.start(), axis_.start() + axis_.span(), 0.0,
                            static_cast<double>(width())};
  QFont font = painter.font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  painter.setFont(font);
  const double spacing = QFontMetricsF(font).horizontalAdvance(QStringLiteral("00:00.0")) * 2;
  for (const view::Tick& tick : view::timeTicks(time, spacing)) {
    const double x = time.x(tick.value);
    if (x < 12 || x > width() - 12) continue;
    painter.setPen(QColor(230, 230, 235, 160));
    painter.drawLine(QPointF(x, height() - 4), QPointF(x, height()));
    paintLabel(painter, QPointF(x, height() - 4), QString::fromStdString(tick.label),
               Qt::AlignHCenter | Qt::AlignBottom);
  }
}

void TimelineView::paintNoteLabels(QPainter& painter, const view::FrequencyAxis& frequency,
                                   int pitchClass) const {
  QFont font = painter.font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  painter.setFont(font);
  const double octave = std::abs(frequency.y(110.0) - frequency.y(220.0));
  if (octave < QFontMetricsF(font).height() * 1.2) return;  // too short to name each octave
  for (int number = 1; number <= 8; ++number) {
    const double y = frequency.y(view::noteHertz(12.0 * number + pitchClass));
    if (y < 8 || y > height() - 24) continue;
    paintLabel(painter, QPointF(3, y),
               QString::fromStdString(view::noteName(12 * number + pitchClass)),
               Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void TimelineView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0 + event->angleDelta().x() / 120.0;
  if (event->modifiers() & Qt::ControlModifier)
    axis_.zoom(std::pow(kZoomStep, steps), axis_.timeAt(event->position().x(), width()));
  else
    axis_.scroll(-steps * kScrollShare * axis_.span());
  changed();
  event->accept();
}

void TimelineView::keyPressEvent(QKeyEvent* event) {
  const double middle = axis_.start() + axis_.span() / 2;
  switch (event->key()) {
    case Qt::Key_Left:
      axis_.scroll(-kScrollShare * axis_.span());
      break;
    case Qt::Key_Right:
      axis_.scroll(kScrollShare * axis_.span());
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
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  changed();
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const double at = std::clamp(axis_.timeAt(event->position().x(), width()), 0.0, axis_.length());
  emit seekRequested(at);
}

void TimelineView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const QString more = describe(point);
  const QString time = timeText(axis_.timeAt(point.x(), width()));
  emit readOut(more.isEmpty() ? time : time + QStringLiteral("   ") + more);
}

void TimelineView::leaveEvent(QEvent* event) {
  emit readOut(QString());
  QWidget::leaveEvent(event);
}

void TimelineView::changed() {
  emit axisChanged();
  update();
}

}  // namespace studio::ui
