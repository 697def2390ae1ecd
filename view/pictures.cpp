/*
 * Builds the two finished pictures, a spectrogram with the voice tracks and a piano roll of the
 * played notes, on a blank image of at least the minimum size. Each lays out the chart once and
 * paints its layers in order, with later layers on top: the spectrogram (or a dark fill) first,
 * then the octave lines and the voices or notes, then the axes, title and legend.
 */
#include "view/pictures.h"

#include <algorithm>
#include <thread>

#include "view/chart_frame.h"
#include "view/layers.h"
#include "view/spectrogram.h"

namespace view {
namespace {

QImage blankPicture(QSize size) {
  // Sizes below the minimum are raised to it, so the layout always has room.
  QImage image(std::max(size.width(), kMinWidth), std::max(size.height(), kMinHeight),
               QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// The sound's spectrogram over the whole plot area, one cell per pixel, and
// the colour bar that says what its colours mean.
void paintSpectrogram(QPainter& painter, const ChartLayout& layout, const MonoSound& sound) {
  SpectrogramRequest request;
  request.t0 = layout.time.t0;
  request.t1 = layout.time.t1;
  request.columns = layout.plot.width();
  request.rows = layout.plot.height();
  request.low = layout.frequency.low;
  request.high = layout.frequency.high;
  // hardware_concurrency may report 0; the clamp keeps between 1 and 8 threads.
  request.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  const Spectrogram spectrogram = computeSpectrogram(sound, request);
  // The brightest colour goes to the spectrogram's own peak, and levels more than 80 dB below it
  // take the darkest colour.
  const LevelRange levels{spectrogram.peak, kShownRangeDb};
  painter.drawImage(layout.plot.topLeft(), spectrogramImage(spectrogram, levels));
  paintColourBar(painter, layout, levels.top, levels.range);
}

}  // namespace

QImage drawSpectrogramPicture(const MonoSound& sound, const VoiceTracks& tracks,
                              const std::string& title, QSize size) {
  QImage image = blankPicture(size);
  QPainter painter(&image);
  // The time axis spans whichever is longer, the sound or the tracks, so neither is cut off.
  const ChartLayout layout = layoutChart(image.size(), std::max(sound.seconds(), tracks.seconds()));
  paintSpectrogram(painter, layout, sound);
  paintOctaves(painter, layout, 9);
  paintVoices(painter, tracks, layout.time, layout.frequency, layout.scale);
  paintAxes(painter, layout);
  paintTitle(painter, layout, title);
  std::vector<std::pair<QColor, std::string>> legend;
  for (int v = 0; v < kVoices; ++v)
    legend.emplace_back(voiceColour(v), "voice " + std::to_string(v));
  paintLegend(painter, layout, legend);
  return image;
}

QImage drawPianoRollPicture(const PianoRollNotes& roll, const MonoSound* under,
                            const std::string& title, QSize size) {
  QImage image = blankPicture(size);
  QPainter painter(&image);
  const double seconds = std::max(roll.seconds, under != nullptr ? under->seconds() : 0.0);
  // The colour bar gets room only when a spectrogram is painted underneath; otherwise the plot
  // gets a plain dark fill.
  const ChartLayout layout = layoutChart(image.size(), seconds, under != nullptr);
  if (under != nullptr) {
    paintSpectrogram(painter, layout, *under);
  } else {
    painter.fillRect(layout.plot, QColor(8, 8, 12));
  }
  paintOctaves(painter, layout, 0);
  paintNotes(painter, roll, layout.time, layout.frequency);
  paintAxes(painter, layout);
  paintTitle(painter, layout, title);
  std::vector<std::pair<QColor, std::string>> legend;
  for (int c = 0; c < roll.channels; ++c)
    legend.emplace_back(voiceColour(c),
                        std::string("channel ") + roll.letters[static_cast<std::size_t>(c)]);
  paintLegend(painter, layout, legend);
  return image;
}

}  // namespace view
