#pragma once
// The layers of the pictures, each painted on its own so that a window can
// stack them over any visible range: the spectrogram as an image of one pixel
// per cell, the voices as lines, the played notes as boxes.

#include <QColor>
#include <QImage>
#include <QPainter>

#include "view/axes.h"
#include "view/piano_roll_notes.h"
#include "view/spectrogram.h"
#include "view/voice_tracks.h"

namespace view {

// How far below its peak a spectrogram is shown, in dB: deep enough for the
// quiet partials the analyser still follows, while the rounding noise of
// 16-bit samples (about 96 dB down) stays in the darkest colour.
inline constexpr float kShownRangeDb = 80;

// The levels shown: from `top` down `range` dB; quieter ones take the darkest colour.
struct LevelRange {
  float top = 0;
  float range = kShownRangeDb;
};

// One colour per voice and per channel, apart from each other and from the
// colour map beneath.
QColor voiceColour(int voice);

// columns x rows pixels, row 0 at the top.
QImage spectrogramImage(const Spectrogram& spectrogram, LevelRange levels);

// Each voice a line through the middles of its frames, wider and more opaque
// where it is louder, broken where it is negligible. Where many frames share
// a pixel column the loudest of them stands for them.
void paintVoices(QPainter& painter, const VoiceTracks& tracks, const TimeAxis& time,
                 const FrequencyAxis& frequency, double scale);

// Each note a box one semitone high, as opaque as its chip volume is loud.
void paintNotes(QPainter& painter, const PianoRollNotes& roll, const TimeAxis& time,
                const FrequencyAxis& frequency);

}  // namespace view
