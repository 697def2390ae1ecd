#include "studio/ui/timeline_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace studio::ui {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kScrollShare = 0.1;  // of the visible span, per key or wheel step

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
