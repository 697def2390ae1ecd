/*
 * Paints a dark ground with a line at each C from octave 1 to 9, then the notes in two passes:
 * channels that are not heard at 18% opacity, then the heard ones at full. The text under the
 * pointer is the frequency at its height.
 */
#include "studio/ui/piano_roll_view.h"

#include <QPainter>

#include "studio/ui/spectrogram_view.h"
#include "view/layers.h"

namespace studio::ui {

PianoRollView::PianoRollView(TimeAxis& axis, PitchAxis& pitch, QWidget* parent)
    : TimelineView(axis, pitch, parent) {
  setObjectName(QStringLiteral("pianoRoll"));
  // Every channel is audible until setAudible says otherwise.
  audible_.fill(true);
}

void PianoRollView::setNotes(view::PianoRollNotes notes) {
  notes_ = std::move(notes);
  update();
}

void PianoRollView::setAudible(const player::ChannelSet& audible) {
  audible_ = audible;
  update();
}

void PianoRollView::clear() {
  notes_ = {};
  update();
}

void PianoRollView::paintContent(QPainter& painter, const QRect& area) {
  painter.fillRect(area, QColor(16, 16, 22));
  // A line at every C, so that the octaves can be told apart.
  const view::FrequencyAxis frequency = frequencyAxis();
  painter.setPen(QColor(48, 48, 60));
  for (int octave = 1; octave <= 9; ++octave) {
    const double y = frequency.y(view::noteHertz(12.0 * octave));
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right() + 1, y));
  }
  const view::TimeAxis time = timeMapping();
  // Heard and unheard channels apart; each keeps its index, so its colour.
  view::PianoRollNotes heard = notes_;
  view::PianoRollNotes unheard = notes_;
  // Both copies keep every channel's index and each clears one side's notes, so colours stay with
  // their channels; a letter with no mixer slot counts as not heard.
  for (int c = 0; c < notes_.channels; ++c) {
    const int slot = player::channelSlot(notes_.letters[static_cast<std::size_t>(c)]);
    const bool on = slot >= 0 && audible_[static_cast<std::size_t>(slot)];
    (on ? unheard : heard).notes[static_cast<std::size_t>(c)].clear();
  }
  painter.setOpacity(0.18);
  view::paintNotes(painter, unheard, time, frequency);
  painter.setOpacity(1.0);
  view::paintNotes(painter, heard, time, frequency);
}

QString PianoRollView::describe(const QPoint& point) const {
  return frequencyText(frequencyAxis().hertz(point.y()));
}

}  // namespace studio::ui
