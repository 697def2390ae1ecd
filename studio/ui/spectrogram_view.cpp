#include "studio/ui/spectrogram_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "view/layers.h"
#include "view/spectrogram.h"

namespace studio::ui {

QString frequencyText(double hertz) {
  const int note = static_cast<int>(std::lround(view::noteOf(hertz)));
  return QStringLiteral("%1 Hz  %2")
      .arg(hertz, 0, 'f', 1)
      .arg(QString::fromStdString(view::noteName(note)));
}

SpectrogramView::SpectrogramView(TimeAxis& axis, QWidget* parent) : TimelineView(axis, parent) {
  setObjectName(QStringLiteral("spectrogram"));
  connect(this, &TimelineView::axisChanged, this, &SpectrogramView::refresh);
}

void SpectrogramView::setSound(view::MonoSound sound) {
  sound_ = std::make_shared<const view::MonoSound>(std::move(sound));
  image_ = {};
  refresh();
}

void SpectrogramView::setVoices(view::VoiceTracks voices) {
  voices_ = std::move(voices);
  haveVoices_ = true;
  update();
}

void SpectrogramView::clear() {
  sound_.reset();
  haveVoices_ = false;
  image_ = {};
  update();
}

void SpectrogramView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refresh();
}

void SpectrogramView::refresh() {
  if (!sound_ || width() < 2 || height() < 2) return;
  view::SpectrogramRequest request;
  request.t0 = axis().start();
  request.t1 = axis().start() + axis().span();
  request.columns = width();
  request.rows = height();
  request.threads = 2;
  std::shared_ptr<const view::MonoSound> sound = sound_;
  task_.start([this, sound, request]() -> LatestTask::Finish {
    const view::Spectrogram spectrogram = view::computeSpectrogram(*sound, request);
    QImage image = view::spectrogramImage(spectrogram, {spectrogram.peak, 80});
    return [this, sound, request, image = std::move(image)] {
      if (sound != sound_) return;  // another sound was opened meanwhile
      image_ = image;
      imageStart_ = request.t0;
      imageEnd_ = request.t1;
      imageSize_ = QSize(request.columns, request.rows);
      update();
      emit pictureReady();
    };
  });
}

bool SpectrogramView::pictureCurrent() const {
  return sound_ && !image_.isNull() && imageStart_ == axis().start() &&
         imageEnd_ == axis().start() + axis().span() && imageSize_ == size();
}

view::FrequencyAxis SpectrogramView::frequencyAxis() const {
  return {view::kLowestHertz, view::kHighestHertz, 0.0, static_cast<double>(height())};
}

void SpectrogramView::paintContent(QPainter& painter, const QRect& area) {
  painter.fillRect(area, QColor(8, 8, 12));
  if (!image_.isNull()) {
    const double left = axis().xAt(imageStart_, width());
    const double right = axis().xAt(imageEnd_, width());
    painter.drawImage(QRectF(left, 0, right - left, height()), image_);
  }
  if (haveVoices_) {
    const view::TimeAxis time{axis().start(), axis().start() + axis().span(), 0.0,
                              static_cast<double>(width())};
    painter.setRenderHint(QPainter::Antialiasing);
    view::paintVoices(painter, voices_, time, frequencyAxis(), 0.8);
  }
  paintNoteLabels(painter, frequencyAxis(), 9);
}

QString SpectrogramView::describe(const QPoint& point) const {
  return frequencyText(frequencyAxis().hertz(point.y()));
}

}  // namespace studio::ui
