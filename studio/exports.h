#pragma once
// What the studio's export menu writes, each beside the sound under the name
// the command-line tools give it, written by the tools' own code: the same
// settings give the same bytes, whole or not at all.
//
//   song.preview.wav, song.preview.chX.wav, song.vgm   as scorvane-cli --preview --stems --vgm
//   song.spectrogram.png                               as tonalyx-cli --plot
//   song.pianoroll.png                                 as scorvane-cli --plot

#include <string>
#include <vector>

#include "analyser/analysis_job.h"
#include "generator/conversion.h"
#include "imitate/imitate.h"
#include "studio/preview_render.h"
#include "view/piano_roll_notes.h"

namespace studio {

// Each returns the paths written, or sets `error` (one line) and stops.
std::vector<std::string> exportPreviewWave(const Preview& preview, const std::string& mmlPath,
                                           std::string& error);
std::vector<std::string> exportStems(const Preview& preview, const std::string& mmlPath,
                                     std::string& error);
std::vector<std::string> exportVgm(const Preview& preview, const std::string& mmlPath,
                                   std::string& error);
// `controls` name the sound as opened; `trackPath` holds its analysis.
std::vector<std::string> exportSpectrogram(const analyser::AnalysisControls& controls,
                                           const std::string& trackPath, const std::string& target,
                                           std::string& error);
std::vector<std::string> exportPianoRoll(const generator::PlayedTrack& played,
                                         const std::string& mmlPath, const std::string& target,
                                         std::string& error);

// The notes of an imitated text, drawn from its registers.
std::vector<std::string> exportImitatedNotes(const view::PianoRollNotes& roll,
                                             const imitate::ImitateSettings& settings,
                                             const std::string& mmlPath, const std::string& target,
                                             std::string& error);

// The pictures' names beside the tools' outputs.
std::string spectrogramPathFor(const std::string& trackPath);
std::string pianoRollPathFor(const std::string& mmlPath);

}  // namespace studio
