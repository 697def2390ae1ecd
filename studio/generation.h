#pragma once
// One generation from the kept track file: the Scorvane window's conversion
// with the studio's settings, its MML text read back into memory.

#include <string>

#include "generator/conversion.h"
#include "imitate/imitate.h"
#include "studio/studio_settings.h"

namespace studio {

struct Generation {
  std::string message;            // the conversion's one message
  bool ok = false;                // the MML text was written
  std::string mml;                // its bytes
  generator::PlayedTrack played;  // what the chip plays, for the piano roll
};

// Converts the track at `trackPath` (analysed at `trackUnit` frames a second)
// into MML text beside it.
Generation generateMml(const StudioSettings& settings, const std::string& trackPath, int trackUnit);

// The imitation's settings from the panel's, as tonalyx-cli --imitate takes
// them from its options. Returns the generator's refusal, empty when none.
std::string imitationSettings(const StudioSettings& settings, int trackUnit,
                              imitate::ImitateSettings& imitation);

}  // namespace studio
