/*
 * Turns the studio's panel settings into the analyser's and the generator's controls, checks
 * generation values by running the generator's own settings reader on them, and tells when a
 * change needs a new analysis.
 */
#include "studio/studio_settings.h"

namespace studio {

Refusal checkGeneration(const StudioSettings& settings) {
  // The parsed settings and the path are discarded; only the refusal is wanted.
  generator::GenerationSettings read;
  std::string ignoredPath;
  // Any name ending in "dat" passes the path check, which the studio never fails.
  return generator::readGenerationSettings(generationControls(settings, "track.dat", settings.unit),
                                           read, ignoredPath);
}

bool pitchSortAllowed(const StudioSettings& settings) {
  // Pitch sort is refused only for a staggered track at a unit other than 60.
  return !settings.stagger || settings.unit == 60;
}

analyser::AnalysisControls analysisControls(const StudioSettings& settings,
                                            const std::string& wavePath) {
  analyser::AnalysisControls controls;
  controls.pathText = wavePath;
  controls.unit = settings.unit;
  controls.stagger = settings.stagger;
  controls.optimise = settings.optimise;
  return controls;
}

generator::GenerationControls generationControls(const StudioSettings& settings,
                                                 const std::string& trackPath, int trackUnit) {
  generator::GenerationControls controls;
  controls.pathText = trackPath;
  // The Scorvane window's TEMPO text: the tempo, and "/fine" when one is given.
  controls.tempoText = settings.tempoText;
  // For a tempo of "120" and a fine tempo of "500", the generator receives "120/500".
  if (!settings.fineTempoText.empty()) controls.tempoText += "/" + settings.fineTempoText;
  controls.volumeText = settings.volumeText;
  controls.compensationText = settings.compensationText;
  controls.detune = settings.detune;
  controls.chip = settings.chip;
  controls.channels = settings.channels;
  // Takes the unit the track was analysed with, which can differ from the panel's unit after it is
  // changed.
  controls.unit = trackUnit;
  // A staggered track at unit 15 gets pitch sort off, whatever the checkbox says.
  controls.pitchSort = settings.pitchSort && pitchSortAllowed(settings);
  return controls;
}

// These are the only settings analysisControls() passes besides the path, so changes to the
// generation settings never force a new analysis.
bool analysisDiffers(const StudioSettings& before, const StudioSettings& after) {
  return before.unit != after.unit || before.stagger != after.stagger ||
         before.optimise != after.optimise;
}

}  // namespace studio
