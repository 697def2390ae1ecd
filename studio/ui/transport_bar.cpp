/*
 * Builds the transport row: tool buttons for the play, stop, start, end and loop actions, a label
 * for the position and length, a label for the loop, and a level meter. The actions drive Playback
 * directly. Playback's positionChanged signal calls showPosition, and its playingChanged and
 * loopChanged signals call refresh, which brings the icons, enabled states, loop check and texts
 * into line with it. LevelMeter turns each level into a share of its width on a 48 dB scale.
 */
#include "studio/ui/transport_bar.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "studio/playback.h"
#include "studio/ui/timeline_view.h"

namespace studio::ui {

// The level as a bar on a decibel scale from -48 dB, green, then yellow
// from -12 dB and red from -3 dB; it falls back slowly, as meters do.
class LevelMeter final : public QWidget {
 public:
  explicit LevelMeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("levelMeter"));
    setFixedSize(120, 12);
  }

  // `falling`: the bar falls back slowly to a lower level, else at once.
  void setLevel(double level, bool falling) {
    // The level becomes a share of the bar: 1 + dB / 48, clamped to [0, 1]. For example, a level
    // of 0.5 is about -6 dB, so 1 - 6.02 / 48 ≈ 0.875. A level of 1 fills the bar, and anything at
    // or below zero, or quieter than -48 dB, shows nothing.
    const double shown =
        level > 0 ? std::clamp(1.0 + 20.0 * std::log10(level) / 48.0, 0.0, 1.0) : 0.0;
    // When falling, the bar drops by at most 0.04 (about 2 dB) per call, but it always rises at
    // once.
    shown_ = falling ? std::max(shown, shown_ - 0.04) : shown;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The half-pixel inset puts the one-pixel border on pixel centres, so it draws sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(box, palette().color(QPalette::Base));
    const double width = box.width() * shown_;
    const struct {
      double from;
      QColor color;
    } zones[] = {{0.0, QColor(60, 180, 75)},
                 {1.0 - 12.0 / 48.0, QColor(230, 200, 40)},
                 {1.0 - 3.0 / 48.0, QColor(220, 50, 40)}};
    for (std::size_t i = 0; i < std::size(zones); ++i) {
      const double from = box.width() * zones[i].from;
      const double to = i + 1 < std::size(zones) ? box.width() * zones[i + 1].from : box.width();
      // Zones are filled in order up to the bar's width, and the loop stops at the first zone the
      // bar does not reach.
      if (width <= from) break;
      painter.fillRect(
          QRectF(box.left() + from, box.top(), std::min(width, to) - from, box.height()),
          zones[i].color);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);
  }

 private:
  double shown_ = 0.0;
};

namespace {

QToolButton* buttonFor(QAction* action, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  // A focused button would take Space for itself.
  button->setFocusPolicy(Qt::NoFocus);  // Space stays the window's
  return button;
}

}  // namespace

TransportBar::TransportBar(Playback& playback, QWidget* parent)
    : QWidget(parent),
      playback_(playback),
      play_(new QAction(tr("&Play / Pause"), this)),
      stop_(new QAction(tr("S&top"), this)),
      start_(new QAction(tr("Back to the &Start"), this)),
      end_(new QAction(tr("To the &End"), this)),
      loop_(new QAction(tr("&Loop"), this)),
      position_(new QLabel(this)),
      loopRange_(new QLabel(this)),
      meter_(new LevelMeter(this)) {
  setObjectName(QStringLiteral("transport"));
  play_->setObjectName(QStringLiteral("playPause"));
  // Space, Home, End and L are the actions' own shortcuts. The actions are children of the bar, so
  // the shortcuts work while the bar is visible, and they work in the Play menu too.
  play_->setShortcut(QKeySequence(Qt::Key_Space));
  play_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  stop_->setObjectName(QStringLiteral("stop"));
  stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  start_->setShortcut(QKeySequence(Qt::Key_Home));
  start_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  end_->setShortcut(QKeySequence(Qt::Key_End));
  end_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  loop_->setObjectName(QStringLiteral("loop"));
  loop_->setShortcut(QKeySequence(Qt::Key_L));
  loop_->setCheckable(true);
  loop_->setToolTip(
      tr("Play the stretch chosen in a time ruler over and over (L); drag in "
         "the seconds under a view to choose it"));
  position_->setObjectName(QStringLiteral("position"));
  position_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  loopRange_->setObjectName(QStringLiteral("loopRange"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);
  for (QAction* action : {start_, play_, stop_, end_}) row->addWidget(buttonFor(action, this));
  QToolButton* loopButton = buttonFor(loop_, this);
  loopButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  row->addWidget(loopButton);
  row->addSpacing(8);
  row->addWidget(position_);
  row->addSpacing(8);
  row->addWidget(loopRange_);
  row->addStretch(1);
  row->addWidget(meter_);

  connect(play_, &QAction::triggered, &playback_, &Playback::togglePlay);
  connect(stop_, &QAction::triggered, &playback_, &Playback::stop);
  connect(start_, &QAction::triggered, this,
          [this] { playback_.seek(playback_.looping() ? playback_.loopFrom() : 0.0); });
  connect(end_, &QAction::triggered, this, [this] {
    // Pausing first leaves playback stopped at the end rather than playing past it.
    playback_.pause();
    playback_.seek(playback_.length(playback_.current()));
  });
  // The loop's check state sets Playback's looping. refresh() blocks this signal when it sets the
  // check, so the state does not feed back.
  connect(loop_, &QAction::toggled, &playback_, &Playback::setLooping);
  connect(&playback_, &Playback::positionChanged, this, &TransportBar::showPosition);
  connect(&playback_, &Playback::playingChanged, this, &TransportBar::refresh);
  connect(&playback_, &Playback::loopChanged, this, &TransportBar::refresh);
  // This first refresh sets the icons, enabled states and texts before any signal from Playback
  // arrives.
  refresh();
}

void TransportBar::refresh() {
  const bool playing = playback_.playing();
  play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  play_->setToolTip(playing ? tr("Pause (Space)") : tr("Play (Space)"));
  const bool sound = playback_.hasSound(playback_.current());
  // Without a sound in the current slot, every transport action is disabled.
  for (QAction* action : {play_, stop_, start_, end_}) action->setEnabled(sound);
  loop_->setEnabled(playback_.hasLoop());
  {
    // The blocker lasts only for this block, so setChecked does not emit toggled and call
    // setLooping again.
    const QSignalBlocker quiet(loop_);
    loop_->setChecked(playback_.looping());
  }
  loopRange_->setText(
      playback_.hasLoop()
          ? tr("Loop %1 – %2").arg(timeText(playback_.loopFrom()), timeText(playback_.loopTo()))
          : QString());
  // The loop's text stays visible but greyed while looping is off.
  loopRange_->setEnabled(playback_.looping());
  showPosition(playback_.position());
}

void TransportBar::showPosition(double seconds) {
  const double length = playback_.length(playback_.current());
  position_->setText(
      QStringLiteral("%1 / %2").arg(timeText(std::min(seconds, length)), timeText(length)));
  // The meter falls back slowly only while playing; when stopped it shows the level at once.
  meter_->setLevel(playback_.level(), playback_.playing());
}

}  // namespace studio::ui
