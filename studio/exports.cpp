/*
 * Writes the studio's exports through the same step code the command-line tools use, so the files
 * match theirs. The preview exports take an already rendered Preview and write the mix, stems or
 * VGM log at their default names beside the MML text. The picture exports build a PlotStep aimed
 * at one target file. Each export returns the paths written and leaves its problem in `error`,
 * which is empty on success.
 */
#include "studio/exports.h"

#include "player/vgm_writer.h"
#include "steps/plot_step.h"
#include "steps/preview_step.h"
#include "track/path_rules.h"

namespace studio {
namespace {

// The tools' picture step, told to write to `target`. The studio's
// application paints, so the step needs no painting of its own.
steps::PlotStep plotStepFor(const std::string& target) {
  // Setting `wanted` and a path stands in for --plot=FILE, so each drawing method writes to
  // `target`.
  steps::PlotOptions options;
  options.wanted = true;
  options.path = target;
  return steps::PlotStep("tonalyx-studio", options);
}

}  // namespace

std::vector<std::string> exportPreviewWave(const Preview& preview, const std::string& mmlPath,
                                           std::string& error) {
  std::vector<std::string> written;
  // On a failed write `written` stays empty and `error` holds the reason.
  error = steps::writeMix(steps::defaultWavPath(mmlPath), preview.rendering, written);
  return written;
}

std::vector<std::string> exportStems(const Preview& preview, const std::string& mmlPath,
                                     std::string& error) {
  std::vector<std::string> written;
  error = steps::writeStems(mmlPath, preview.rendering, written);
  return written;
}

std::vector<std::string> exportVgm(const Preview& preview, const std::string& mmlPath,
                                   std::string& error) {
  std::vector<std::string> written;
  // Built here from the preview's timeline and waveforms, because the Preview keeps no VGM bytes.
  const std::string bytes =
      player::vgmBytes(preview.timeline, preview.waveforms, steps::vgmTitle(mmlPath));
  error = steps::writeVgmLog(steps::defaultVgmPath(mmlPath), bytes, written);
  return written;
}

std::vector<std::string> exportSpectrogram(const analyser::AnalysisControls& controls,
                                           const std::string& trackPath, const std::string& target,
                                           std::string& error) {
  // The sound drawn is the one named in the analysis controls' pathText.
  error = plotStepFor(target).drawSpectrogram(controls, controls.pathText, trackPath);
  // Only `target` is reported, and only when the step returned no error.
  return error.empty() ? std::vector<std::string>{target} : std::vector<std::string>{};
}

std::vector<std::string> exportPianoRoll(const generator::PlayedTrack& played,
                                         const std::string& mmlPath, const std::string& target,
                                         std::string& error) {
  error = plotStepFor(target).drawPianoRoll(played, mmlPath, {}, target);
  return error.empty() ? std::vector<std::string>{target} : std::vector<std::string>{};
}

std::vector<std::string> exportImitatedNotes(const view::PianoRollNotes& roll,
                                             const imitate::ImitateSettings& settings,
                                             const std::string& mmlPath, const std::string& target,
                                             std::string& error) {
  error = plotStepFor(target).drawImitatedNotes(roll, settings, mmlPath, target);
  return error.empty() ? std::vector<std::string>{target} : std::vector<std::string>{};
}

std::string spectrogramPathFor(const std::string& trackPath) {
  // Replaces the last four characters: "song.dat" gives "song.spectrogram.png".
  return track::replaceLastCharacters(trackPath, 4, ".spectrogram.png");
}

std::string pianoRollPathFor(const std::string& mmlPath) {
  return track::replaceLastCharacters(mmlPath, 4, ".pianoroll.png");
}

}  // namespace studio
