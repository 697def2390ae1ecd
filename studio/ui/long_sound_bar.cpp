/*
 * A bar that stays hidden until showFor gets a positive length. It then states that length and
 * puts the current start into the field. Pressing the button or Enter parses the field and either
 * shows a refusal or emits startChosen with a start before the sound's end.
 */
#include "studio/ui/long_sound_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "sound/time_text.h"
#include "studio/ui/utf8_text.h"

namespace studio::ui {

LongSoundBar::LongSoundBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("longSound"));
  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("longSoundNotice"));
  start_ = new QLineEdit(this);
  start_->setObjectName(QStringLiteral("partStart"));
  start_->setMaximumWidth(110);
  start_->setToolTip(tr("Seconds, M:SS, M:SS.mmm or H:MM:SS"));
  open_ = new QPushButton(tr("Open Ten Minutes From Here"), this);
  open_->setObjectName(QStringLiteral("openPart"));
  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("partRefusal"));
  refusal_->setStyleSheet(QStringLiteral("color: #b00020"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  row->addWidget(notice_);
  row->addWidget(start_);
  row->addWidget(open_);
  row->addWidget(refusal_, 1);
  connect(open_, &QPushButton::clicked, this, &LongSoundBar::takeStart);
  connect(start_, &QLineEdit::returnPressed, this, &LongSoundBar::takeStart);
  hide();
}

void LongSoundBar::showFor(double wholeSeconds, double startSeconds) {
  wholeSeconds_ = wholeSeconds;
  refusal_->clear();
  // Zero or less means the sound is open whole, so the bar hides.
  if (wholeSeconds <= 0) {
    hide();
    return;
  }
  notice_->setText(tr("This sound is %1 long; the analysis takes ten minutes of it, from")
                       .arg(fromUtf8(sound::lengthText(wholeSeconds))));
  start_->setText(fromUtf8(sound::lengthText(startSeconds)));
  show();
}

void LongSoundBar::takeStart() {
  const std::optional<double> seconds = sound::parseTime(toUtf8(start_->text()));
  // An unparsable time, or one at or past the end, is refused: with wholeSeconds_ of 120, a start
  // of 120 or more gets the refusal.
  if (!seconds || *seconds >= wholeSeconds_) {
    refusal_->setText(tr("Give a time before %1").arg(fromUtf8(sound::lengthText(wholeSeconds_))));
    return;
  }
  // A good start clears an earlier refusal before the signal goes out.
  refusal_->clear();
  emit startChosen(*seconds);
}

}  // namespace studio::ui
