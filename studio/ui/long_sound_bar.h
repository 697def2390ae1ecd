#pragma once
// The notice over the views when a sound is longer than the analysis takes:
// how long it is, that ten minutes of it are open, and from where, with a
// field to open ten minutes from another start.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace studio::ui {

class LongSoundBar final : public QWidget {
  Q_OBJECT

 public:
  explicit LongSoundBar(QWidget* parent = nullptr);

  // Shows the notice for a sound of `wholeSeconds` opened at `startSeconds`;
  // hides it when `wholeSeconds` is 0 (the sound is open whole).
  void showFor(double wholeSeconds, double startSeconds);

 signals:
  // A start the user asked for, inside the sound.
  void startChosen(double seconds);

 private:
  void takeStart();

  QLabel* notice_ = nullptr;
  QLineEdit* start_ = nullptr;
  QPushButton* open_ = nullptr;
  QLabel* refusal_ = nullptr;
  double wholeSeconds_ = 0;
};

}  // namespace studio::ui
