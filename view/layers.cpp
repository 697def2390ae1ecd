#include "view/layers.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "view/colour_map.h"

namespace view {

QColor voiceColour(int voice) {
  static constexpr std::array<QRgb, 6> kColours = {0xffffff, 0xff4d4d, 0xffa31a,
                                                   0x33d6ff, 0xff66dd, 0xa6ff4d};
  return QColor::fromRgb(kColours[static_cast<std::size_t>(voice) % kColours.size()]);
}

QImage spectrogramImage(const Spectrogram& spectrogram, LevelRange levels) {
  QImage image(spectrogram.columns, spectrogram.rows, QImage::Format_RGB32);
  const float floor = levels.top - levels.range;
  for (int r = 0; r < spectrogram.rows; ++r) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
    for (int c = 0; c < spectrogram.columns; ++c)
      line[c] = 0xff000000u | levelColour((spectrogram.level(c, r) - floor) / levels.range);
  }
  return image;
}

namespace {

// A frame as drawn: its span in x, its y, and how loud it is (0: negligible).
struct PixelFrame {
  double x0, x1, y;
  double note;
  double share;
};

// One entry per pixel column at most: where frames are narrower than a pixel,
// the loudest of those that fall in a column stands for them all.
std::vector<PixelFrame> thinOut(const VoiceTracks& tracks, const std::vector<VoicePoint>& points,
                                const TimeAxis& time, const FrequencyAxis& frequency) {
  const double half = 0.5 / tracks.unit;
  std::vector<PixelFrame> out;
  long lastColumn = std::numeric_limits<long>::min();
  for (const VoicePoint& p : points) {
    const double x0 = time.x(p.seconds - half), x1 = time.x(p.seconds + half);
    if (x1 < time.left - 1 || x0 > time.right + 1) continue;
    const double share = p.hertz > 0 ? loudnessShare(p.amplitude, tracks.peakAmplitude) : 0.0;
    PixelFrame frame{x0, x1, 0.0, 0.0, share};
    if (share > 0) {
      frame.y = frequency.y(p.hertz);
      frame.note = noteOf(p.hertz);
    }
    const long column = std::lround(std::floor((x0 + x1) / 2));
    if (column == lastColumn) {
      PixelFrame& last = out.back();
      if (frame.share > last.share) frame.x0 = last.x0, last = frame;
      last.x1 = x1;
      continue;
    }
    lastColumn = column;
    out.push_back(frame);
  }
  return out;
}

// Neighbouring frames further apart than this are not joined: the voice
// moved to another partial rather than glided.
constexpr double kJoinSemitones = 1.5;

struct Stroke {
  QLineF line;
  double share;
};

// The strokes of one voice: each frame holds its frequency for its whole span,
// at least a pixel wide, and joins the next where that is near.
std::vector<Stroke> voiceStrokes(const std::vector<PixelFrame>& frames) {
  std::vector<Stroke> strokes;
  const auto ends = [](const PixelFrame& f) {
    const double middle = (f.x0 + f.x1) / 2, half = std::max(f.x1 - f.x0, 1.0) / 2;
    return std::pair{middle - half, middle + half};
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const PixelFrame& a = frames[i];
    if (a.share <= 0) continue;
    const auto [left, right] = ends(a);
    strokes.push_back({QLineF(left, a.y, right, a.y), a.share});
    if (i + 1 == frames.size()) continue;
    const PixelFrame& b = frames[i + 1];
    if (b.share <= 0 || std::abs(b.note - a.note) > kJoinSemitones) continue;
    strokes.push_back({QLineF(right, a.y, ends(b).first, b.y), std::min(a.share, b.share)});
  }
  return strokes;
}

double strokeWidth(double share, double scale) {
  return scale * (0.8 + 2.2 * share);
}

}  // namespace

void paintVoices(QPainter& painter, const VoiceTracks& tracks, const TimeAxis& time,
                 const FrequencyAxis& frequency, double scale) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(
      QRectF(time.left, frequency.top, time.right - time.left, frequency.bottom - frequency.top));
  // From the last voice to the first, so that voice 0, the strongest, lies on
  // top; each on a dark edge that parts it from the bright ridge beneath.
  for (int v = kVoices - 1; v >= 0; --v) {
    const auto strokes =
        voiceStrokes(thinOut(tracks, tracks.voices[static_cast<std::size_t>(v)], time, frequency));
    for (const Stroke& stroke : strokes) {
      painter.setPen(QPen(QColor(0, 0, 0, static_cast<int>(60 + 120 * stroke.share)),
                          strokeWidth(stroke.share, scale) + 2 * std::max(scale, 0.75),
                          Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(stroke.line);
    }
    QColor colour = voiceColour(v);
    for (const Stroke& stroke : strokes) {
      colour.setAlphaF(static_cast<float>(0.45 + 0.55 * stroke.share));
      painter.setPen(QPen(colour, strokeWidth(stroke.share, scale), Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(stroke.line);
    }
  }
  painter.restore();
}

void paintNotes(QPainter& painter, const PianoRollNotes& roll, const TimeAxis& time,
                const FrequencyAxis& frequency) {
  painter.save();
  painter.setClipRect(
      QRectF(time.left, frequency.top, time.right - time.left, frequency.bottom - frequency.top));
  painter.setPen(Qt::NoPen);
  for (int c = roll.channels - 1; c >= 0; --c) {
    QColor colour = voiceColour(c);
    for (const PlayedNote& note : roll.notes[static_cast<std::size_t>(c)]) {
      const double x0 = time.x(note.start), x1 = time.x(note.end);
      if (x1 < time.left || x0 > time.right) continue;
      const double top = frequency.y(noteHertz(note.note + 0.5));
      const double bottom = frequency.y(noteHertz(note.note - 0.5));
      colour.setAlphaF(static_cast<float>(0.3 + 0.7 * note.loudness));
      // At least a pixel wide, so that a one-frame note of a long track shows.
      painter.fillRect(QRectF(x0, top, std::max(x1 - x0, 1.0), std::max(bottom - top, 2.0)),
                       colour);
    }
  }
  painter.restore();
}

}  // namespace view
