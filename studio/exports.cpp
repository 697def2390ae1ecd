#include "studio/exports.h"

#include <filesystem>

#include "player/vgm_writer.h"
#include "sound/wave_writer.h"
#include "steps/plot_step.h"
#include "steps/preview_step.h"
#include "track/path_rules.h"
#include "track/whole_file.h"

namespace studio {
namespace {

// The tools' picture step, told to write to `target`. The studio's
// application paints, so the step needs no painting of its own.
steps::PlotStep plotStepFor(const char* tool, const std::string& target) {
  steps::PlotStep step(tool, false);
  std::string option = "--plot=" + target;
  std::vector<char*> argv{const_cast<char*>(tool), option.data(), nullptr};
  step.takeOptions(2, argv.data());
  return step;
}

}  // namespace

std::vector<std::string> exportPreviewWave(const Preview& preview, const std::string& mmlPath,
                                           std::string& error) {
  const std::string path = steps::defaultWavPath(mmlPath);
  error = sound::writeWave16(path, preview.rendering.mix);
  return error.empty() ? std::vector<std::string>{path} : std::vector<std::string>{};
}

std::vector<std::string> exportStems(const Preview& preview, const std::string& mmlPath,
                                     std::string& error) {
  std::vector<std::string> written;
  for (const player::Stem& stem : preview.rendering.stems) {
    const std::string path = steps::stemPath(mmlPath, player::kChannelLetters[stem.slot]);
    error = sound::writeWave16(path, stem.samples);
    if (!error.empty()) return written;
    written.push_back(path);
  }
  return written;
}

std::vector<std::string> exportVgm(const Preview& preview, const std::string& mmlPath,
                                   std::string& error) {
  const std::string path = steps::defaultVgmPath(mmlPath);
  // The log's title is the text's name without its extension, as the tools write it.
  const std::string bytes =
      player::vgmBytes(preview.timeline, {}, std::filesystem::path(mmlPath).stem().string());
  error = track::writeWholeFile(path, bytes.data(), bytes.size());
  if (!error.empty()) error = path + ": " + error;
  return error.empty() ? std::vector<std::string>{path} : std::vector<std::string>{};
}

std::vector<std::string> exportSpectrogram(const analyser::AnalysisControls& controls,
                                           const std::string& trackPath, const std::string& target,
                                           std::string& error) {
  error =
      plotStepFor("tonalyx-studio", target).drawSpectrogram(controls, controls.pathText, trackPath);
  return error.empty() ? std::vector<std::string>{target} : std::vector<std::string>{};
}

std::vector<std::string> exportPianoRoll(const generator::PlayedTrack& played,
                                         const std::string& mmlPath, const std::string& target,
                                         std::string& error) {
  error = plotStepFor("tonalyx-studio", target).drawPianoRoll(played, mmlPath, {}, target);
  return error.empty() ? std::vector<std::string>{target} : std::vector<std::string>{};
}

std::string spectrogramPathFor(const std::string& trackPath) {
  return track::replaceLastCharacters(trackPath, 4, ".spectrogram.png");
}

std::string pianoRollPathFor(const std::string& mmlPath) {
  return track::replaceLastCharacters(mmlPath, 4, ".pianoroll.png");
}

}  // namespace studio
