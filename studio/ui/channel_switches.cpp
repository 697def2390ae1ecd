/*
 * Builds one grid row per channel letter, with a colour swatch, a name and mute and solo toggles,
 * and keeps each row's letter and buttons in rows_. Each toggle and each rebuild emit changed.
 * audible then reads the toggles back into per-slot mute and solo sets and lets the player's mixer
 * work out which channels are heard.
 */
#include "studio/ui/channel_switches.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "view/layers.h"

namespace studio::ui {

ChannelSwitches::ChannelSwitches(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("channelSwitches"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(4, 4, 4, 4);
  grid_->setVerticalSpacing(2);
  // A stretch far below the channel rows takes the spare height, so the rows stay packed at the
  // top.
  grid_->setRowStretch(99, 1);
}

void ChannelSwitches::setChannels(const std::string& letters) {
  std::string before;
  for (const Row& row : rows_) before += row.letter;
  // Unchanged letters in the same order keep the existing rows and their toggles; any other change
  // rebuilds every row unchecked.
  if (before == letters) return;
  // takeAt(0) removes items until the grid is empty; deleting the widget and then the layout item
  // frees both.
  while (QLayoutItem* item = grid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  rows_.clear();
  for (std::size_t c = 0; c < letters.size(); ++c) {
    // The row index is also the voice index, so a channel's swatch matches its colour in the piano
    // roll.
    const int r = static_cast<int>(c);
    auto* swatch = new QLabel(this);
    swatch->setFixedSize(12, 12);
    swatch->setStyleSheet(QStringLiteral("background: %1;").arg(view::voiceColour(r).name()));
    auto* name = new QLabel(tr("Ch %1").arg(QLatin1Char(letters[c])), this);
    auto* mute = new QToolButton(this);
    mute->setText(tr("M", "mute"));
    mute->setToolTip(tr("Mute channel %1").arg(QLatin1Char(letters[c])));
    mute->setCheckable(true);
    mute->setObjectName(QStringLiteral("mute%1").arg(QLatin1Char(letters[c])));
    auto* solo = new QToolButton(this);
    solo->setText(tr("S", "solo"));
    solo->setToolTip(
        tr("Hear channel %1 alone (with the other soloed ones)").arg(QLatin1Char(letters[c])));
    solo->setCheckable(true);
    solo->setObjectName(QStringLiteral("solo%1").arg(QLatin1Char(letters[c])));
    grid_->addWidget(swatch, r, 0);
    grid_->addWidget(name, r, 1);
    grid_->addWidget(mute, r, 2);
    grid_->addWidget(solo, r, 3);
    connect(mute, &QToolButton::toggled, this, &ChannelSwitches::changed);
    connect(solo, &QToolButton::toggled, this, &ChannelSwitches::changed);
    rows_.push_back({letters[c], mute, solo});
  }
  // Emitted after every rebuild, even with no letters, so listeners read audible again.
  emit changed();
}

player::ChannelSet ChannelSwitches::audible() const {
  player::ChannelSet muted{}, soloed{};
  for (const Row& row : rows_) {
    const int slot = player::channelSlot(row.letter);
    // A letter the mixer has no slot for is left out of both sets.
    if (slot < 0) continue;
    muted[static_cast<std::size_t>(slot)] = row.mute->isChecked();
    soloed[static_cast<std::size_t>(slot)] = row.solo->isChecked();
  }
  return player::audibleChannels(muted, soloed);
}

// setChecked emits toggled only when the state really changes, so changed follows only then; a
// letter with no row does nothing.
void ChannelSwitches::setMuted(char letter, bool muted) {
  for (const Row& row : rows_)
    if (row.letter == letter) row.mute->setChecked(muted);
}

void ChannelSwitches::setSoloed(char letter, bool soloed) {
  for (const Row& row : rows_)
    if (row.letter == letter) row.solo->setChecked(soloed);
}

}  // namespace studio::ui
