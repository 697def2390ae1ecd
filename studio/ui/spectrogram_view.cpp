/*
 * Draws a sound's spectrogram over the visible time and pitch range, with voice tracks painted
 * over it. A new sound, a resize or an axis change calls refresh, which packs the axes, the plot
 * size and a shared pointer to the sound into a request and hands the computation to task_. The
 * finishing closure stores the image with the ranges it was made for. paintContent maps those
 * ranges through the current axes, and pictureCurrent compares them with the present ones.
 */
#include "studio/ui/spectrogram_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "view/layers.h"
#include "view/spectrogram.h"

namespace studio::ui {

QString frequencyText(double hertz) {
  // The note number is rounded to the nearest whole note; the frequency prints with one decimal.
  const int note = static_cast<int>(std::lround(view::noteOf(hertz)));
  return QStringLiteral("%1 Hz  %2")
      .arg(hertz, 0, 'f', 1)
      .arg(QString::fromStdString(view::noteName(note)));
}

SpectrogramView::SpectrogramView(TimeAxis& axis, PitchAxis& pitch, QWidget* parent)
    : TimelineView(axis, pitch, parent) {
  setObjectName(QStringLiteral("spectrogram"));
  connect(this, &TimelineView::axisChanged, this, &SpectrogramView::refresh);
}

void SpectrogramView::setSound(view::MonoSound sound) {
  // Held through a shared pointer so a running computation keeps its sound alive after setSound or
  // clear replaces sound_.
  sound_ = std::make_shared<const view::MonoSound>(std::move(sound));
  // Dropped so the previous sound's picture is not drawn under the new one.
  image_ = {};
  refresh();
}

void SpectrogramView::setVoices(view::VoiceTracks voices) {
  voices_ = std::move(voices);
  haveVoices_ = true;
  update();
}

void SpectrogramView::clear() {
  // With no sound, refresh returns early until setSound is called again.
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
  const QRect plot = plotArea();
  // Nothing is computed without a sound or with a plot under 2 pixels either way.
  if (!sound_ || plot.width() < 2 || plot.height() < 2) return;
  view::SpectrogramRequest request;
  request.t0 = axis().start();
  request.t1 = axis().start() + axis().span();
  request.columns = plot.width();
  request.rows = plot.height();
  request.low = pitch().low();
  request.high = pitch().high();
  request.threads = 2;
  std::shared_ptr<const view::MonoSound> sound = sound_;
  // The work part reads only its captured copies; only the returned closure touches members.
  task_.start([this, sound, request]() -> LatestTask::Finish {
    const view::Spectrogram spectrogram = view::computeSpectrogram(*sound, request);
    QImage image = view::spectrogramImage(spectrogram, {spectrogram.peak, view::kShownRangeDb});
    return [this, sound, request, image = std::move(image)] {
      // Comparing pointers discards a result whose sound was replaced or cleared.
      if (sound != sound_) return;  // another sound was opened meanwhile
      image_ = image;
      // The ranges come from the request, not the axis, because the axis may have moved during the
      // computation.
      imageStart_ = request.t0;
      imageEnd_ = request.t1;
      imageLow_ = request.low;
      imageHigh_ = request.high;
      imageSize_ = QSize(request.columns, request.rows);
      update();
      emit pictureReady();
    };
  });
}

bool SpectrogramView::pictureCurrent() const {
  // Every range and the size must match exactly; any difference means a newer picture is still
  // due.
  return sound_ && !image_.isNull() && imageStart_ == axis().start() &&
         imageEnd_ == axis().start() + axis().span() && imageLow_ == pitch().low() &&
         imageHigh_ == pitch().high() && imageSize_ == plotArea().size();
}

void SpectrogramView::paintContent(QPainter& painter, const QRect& area) {
  painter.fillRect(area, QColor(8, 8, 12));
  const view::TimeAxis time = timeMapping();
  const view::FrequencyAxis frequency = frequencyAxis();
  if (!image_.isNull()) {
    // Where the picture belongs now, stretched until the new one comes.
    const double left = time.x(imageStart_);
    // An image made for 10 s to 20 s, drawn while the axis shows 15 s to 25 s, starts left of the
    // plot and ends where 20 s now falls.
    const double right = time.x(imageEnd_);
    const double top = frequency.y(imageHigh_);
    // Higher frequencies are drawn higher, so the top edge comes from imageHigh_.
    const double bottom = frequency.y(imageLow_);
    painter.drawImage(QRectF(left, top, right - left, bottom - top), image_);
  }
  if (haveVoices_) {
    painter.setRenderHint(QPainter::Antialiasing);
    view::paintVoices(painter, voices_, time, frequency, 0.8);
  }
}

QString SpectrogramView::describe(const QPoint& point) const {
  // Only the vertical position matters: it reads out the frequency at that height.
  return frequencyText(frequencyAxis().hertz(point.y()));
}

}  // namespace studio::ui
