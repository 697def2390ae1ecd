#pragma once
// The transport over the studio's views: play/pause, stop, the loop, the
// position and length heard (m:ss.cc), the loop's stretch, and a meter of
// the output's level. Its actions carry the keys audio editors use (Space,
// Home, End, L) and go into the window's Play menu too.

#include <QWidget>

class QAction;
class QLabel;

namespace studio {
class Playback;
}

namespace studio::ui {

class LevelMeter;

class TransportBar final : public QWidget {
  Q_OBJECT

 public:
  TransportBar(Playback& playback, QWidget* parent = nullptr);

  QAction* playAction() const { return play_; }
  QAction* stopAction() const { return stop_; }
  QAction* startAction() const { return start_; }
  QAction* endAction() const { return end_; }
  QAction* loopAction() const { return loop_; }
  // Shows the playback as it is now: after a new sound, a seek, a new loop.
  void refresh();

 private:
  void showPosition(double seconds);

  Playback& playback_;
  QAction* play_;
  QAction* stop_;
  QAction* start_;
  QAction* end_;
  QAction* loop_;
  QLabel* position_;
  QLabel* loopRange_;
  LevelMeter* meter_;
};

}  // namespace studio::ui
