/*
 * generateMml runs steps::convertTrack with controls built from the studio's settings. Its
 * callback reads the MML file the generator last wrote back into memory and keeps the played
 * track. The outcome's success and message become the result's. imitationSettings builds the same
 * controls and has steps::imitateSettingsFrom fill the imitation before it sets the detune.
 */
#include "studio/generation.h"

#include <fstream>
#include <iterator>

#include "generator/conversion.h"
#include "generator/messages.h"
#include "steps/imitate_step.h"
#include "steps/mml_step.h"

namespace studio {

Generation generateMml(const StudioSettings& settings, const std::string& trackPath,
                       int trackUnit) {
  Generation result;
  const steps::FileOutcome outcome = steps::convertTrack(
      generationControls(settings, trackPath, trackUnit), trackPath,
      [&](const generator::Generator& generator) -> steps::FileOutcome {
        const std::string& path = generator.lastOutputPath();
        std::ifstream in(path, std::ios::binary);
        result.mml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        result.played = generator.lastPlayedTrack();
        // A file that failed to open leaves failbit set without eofbit, so the callback reports it
        // as unreadable.
        if (!in && !in.eof()) return {false, path + ": cannot be read", {}, {}};
        return {true, generator::kFinished, {}, {}};
      });
  result.ok = outcome.succeeded;
  result.message = outcome.message;
  return result;
}

std::string imitationSettings(const StudioSettings& settings, int trackUnit,
                              imitate::ImitateSettings& imitation) {
  const std::string refusal = steps::imitateSettingsFrom(
      generationControls(settings, "imitated.dat", trackUnit), imitation);
  imitation.detune = settings.detune;
  return refusal;
}

}  // namespace studio
