#pragma once
// The step from a track file to MML text, as scorvane-cli runs it and as
// tonalyx-cli --mml runs it after each analysis.

#include <string>

#include "cli/batch.h"
#include "generator/settings.h"

namespace cli {

// Converts the track file at `trackPath` with `controls` (whose path field is
// replaced) and returns the conversion's one message.
FileOutcome convertTrack(generator::GenerationControls controls, const std::string& trackPath);

// A second line for a refusal the user can get round, saying how; empty for
// every other message.
std::string conversionAdvice(const std::string& message);

}  // namespace cli
