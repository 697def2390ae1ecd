#pragma once
// The original sound's spectrogram with the six voices of its analysis on
// the shared time axis (the pictures' library draws both). The spectrogram of
// the visible stretch is worked out on a worker thread; until it arrives the
// last one is drawn stretched to where it now belongs.

#include <QImage>

#include "studio/latest_task.h"
#include "studio/ui/timeline_view.h"
#include "view/axes.h"
#include "view/sound_input.h"
#include "view/voice_tracks.h"

namespace studio::ui {

class SpectrogramView final : public TimelineView {
  Q_OBJECT

 public:
  SpectrogramView(TimeAxis& axis, PitchAxis& pitch, QWidget* parent = nullptr);

  void setSound(view::MonoSound sound);
  void setVoices(view::VoiceTracks voices);
  void clear();
  // Asks for the spectrogram of what the axis shows now.
  void refresh();
  // True when the spectrogram drawn is that of what the axis shows.
  bool pictureCurrent() const;

 signals:
  void pictureReady();

 protected:
  void paintContent(QPainter& painter, const QRect& area) override;
  QString describe(const QPoint& point) const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::shared_ptr<const view::MonoSound> sound_;
  view::VoiceTracks voices_;
  bool haveVoices_ = false;
  QImage image_;  // the spectrogram of [imageStart_, imageEnd_]
  double imageStart_ = 0, imageEnd_ = 0;
  double imageLow_ = 0, imageHigh_ = 0;
  QSize imageSize_;
  LatestTask task_;
};

// "440.0 Hz  A4": a frequency and the nearest note.
QString frequencyText(double hertz);

}  // namespace studio::ui
