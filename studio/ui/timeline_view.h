#pragma once
// A view on the studio's shared time axis: the wheel scrolls (with Ctrl, it
// zooms around the pointer), the arrow keys scroll, + and - zoom, 0 shows the
// whole sound, a click moves the play cursor, and the pointer's time (and what
// the view finds there) is read out. What is drawn under the cursor is the
// subclass's.

#include <QString>
#include <QWidget>

#include "studio/time_axis.h"
#include "view/axes.h"

namespace studio::ui {

class TimelineView : public QWidget {
  Q_OBJECT

 public:
  TimelineView(TimeAxis& axis, QWidget* parent = nullptr);

  void setCursorTime(double seconds);
  double cursorTime() const { return cursor_; }

 signals:
  // Every view on the axis repaints after this.
  void axisChanged();
  void seekRequested(double seconds);
  // What lies under the pointer, for the status bar; empty when it left.
  void readOut(const QString& text);

 protected:
  // Draws the view's content for the axis's stretch of time.
  virtual void paintContent(QPainter& painter, const QRect& area) = 0;
  // What the view holds at `point` beyond its time ("440.0 Hz  A4"), or nothing.
  virtual QString describe(const QPoint& point) const = 0;
  const TimeAxis& axis() const { return axis_; }
  // Names the octaves at the left edge: each note of `pitchClass` (0 for C,
  // 9 for A) with its octave, where the view is tall enough for them.
  void paintNoteLabels(QPainter& painter, const view::FrequencyAxis& frequency,
                       int pitchClass) const;

  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void changed();
  void paintTimeLabels(QPainter& painter) const;

  TimeAxis& axis_;
  double cursor_ = 0.0;
};

// "1:23.45": minutes, seconds and hundredths.
QString timeText(double seconds);

}  // namespace studio::ui
