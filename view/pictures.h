#pragma once
// The two finished pictures: the layers on shared axes, with ticks, labels,
// a title line and a legend. Painting text needs a QGuiApplication.

#include <QImage>
#include <QSize>
#include <string>

#include "view/piano_roll_notes.h"
#include "view/sound_input.h"
#include "view/voice_tracks.h"

namespace view {

// The smallest picture whose labels stay readable.
inline constexpr int kMinWidth = 320, kMinHeight = 200;

// The sound's spectrogram with the six voices drawn on it; a track of no
// frames gives the spectrogram alone.
QImage drawSpectrogramPicture(const MonoSound& sound, const VoiceTracks& tracks,
                              const std::string& title, QSize size);

// The channels as a piano roll; `under`, when given, is drawn beneath as a
// spectrogram on the same axes.
QImage drawPianoRollPicture(const PianoRollNotes& roll, const MonoSound* under,
                            const std::string& title, QSize size);

}  // namespace view
