#pragma once
// A view on the studio's shared time and pitch axes: the wheel scrolls (with
// Ctrl, it zooms the time around the pointer; with Shift it scrolls the pitch,
// with Alt it zooms it), the arrow keys scroll, + and - zoom, 0 shows the
// whole sound, a click moves the play cursor, a drag in the time ruler chooses
// a stretch to loop, and the pointer's time (and what the view finds there) is
// read out. The content is drawn in the plot area
// only: the notes' names stand in a ruler at its left, the seconds in a ruler
// below it. What is drawn under the cursor is the subclass's.

#include <QString>
#include <QWidget>

#include "studio/pitch_axis.h"
#include "studio/time_axis.h"
#include "view/axes.h"

namespace studio::ui {

class TimelineView : public QWidget {
  Q_OBJECT

 public:
  TimelineView(TimeAxis& axis, PitchAxis& pitch, QWidget* parent = nullptr);

  void setCursorTime(double seconds);
  double cursorTime() const { return cursor_; }
  // The loop's stretch, drawn over the plot and in the time ruler; brighter
  // while it loops. from >= to: none.
  void setLoop(double from, double to, bool looping);
  // Room at the left before the pitch ruler, so that views stacked with
  // different things beside them keep their plots in line.
  void setLeadingRoom(int pixels);
  // Where the content is drawn: right of the pitch ruler, above the time ruler.
  QRect plotArea() const;
  static constexpr int kPitchRulerWidth = 34;
  static constexpr int kTimeRulerHeight = 18;
  // The axes mapped onto the plot area.
  view::TimeAxis timeMapping() const;
  view::FrequencyAxis frequencyAxis() const;

 signals:
  // Every view on the axis repaints after this.
  void axisChanged();
  void seekRequested(double seconds);
  // A stretch dragged in the time ruler, to loop.
  void loopChosen(double from, double to);
  // What lies under the pointer, for the status bar; empty when it left.
  void readOut(const QString& text);

 protected:
  // Draws the view's content for the axis's stretch of time.
  virtual void paintContent(QPainter& painter, const QRect& area) = 0;
  // What the view holds at `point` beyond its time ("440.0 Hz  A4"), or nothing.
  virtual QString describe(const QPoint& point) const = 0;
  const TimeAxis& axis() const { return axis_; }
  const PitchAxis& pitch() const { return pitch_; }

  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void changed();
  void paintTimeRuler(QPainter& painter) const;
  void paintPitchRuler(QPainter& painter) const;
  void paintLoop(QPainter& painter) const;
  double timeAtX(double x) const;

  TimeAxis& axis_;
  PitchAxis& pitch_;
  int leadingRoom_ = 0;
  double cursor_ = 0.0;
  double loopFrom_ = 0.0;
  double loopTo_ = 0.0;
  bool looping_ = false;
  bool dragging_ = false;  // a loop in the time ruler
  double dragFrom_ = 0.0;
  double dragTo_ = 0.0;
};

// "1:23.45": minutes, seconds and hundredths.
QString timeText(double seconds);

}  // namespace studio::ui
