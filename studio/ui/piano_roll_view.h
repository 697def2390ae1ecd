#pragma once
// The channels of the MML text as a piano roll on the shared time axis (the
// pictures' library draws the notes), a semitone a row on the same frequency
// scale as the spectrogram. Channels that are not heard, muted or left out by
// a solo, are drawn faint.

#include "player/mixer.h"
#include "studio/ui/timeline_view.h"
#include "view/axes.h"
#include "view/piano_roll_notes.h"

namespace studio::ui {

class PianoRollView final : public TimelineView {
  Q_OBJECT

 public:
  PianoRollView(TimeAxis& axis, PitchAxis& pitch, QWidget* parent = nullptr);

  void setNotes(view::PianoRollNotes notes);
  void setAudible(const player::ChannelSet& audible);
  void clear();
  const view::PianoRollNotes& notes() const { return notes_; }

 protected:
  void paintContent(QPainter& painter, const QRect& area) override;
  QString describe(const QPoint& point) const override;

 private:
  view::PianoRollNotes notes_;
  player::ChannelSet audible_{};
};

}  // namespace studio::ui
