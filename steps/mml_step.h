#pragma once
// The step from a track file to MML text, as scorvane-cli runs it and as
// tonalyx-cli --mml runs it after each analysis.

#include <functional>
#include <string>

#include "generator/conversion.h"
#include "generator/settings.h"
#include "steps/file_outcome.h"

namespace steps {

// What runs once the MML text is written, with the generator that wrote it
// (its settings, its event grid, the text's path): the pictures, the preview.
using AfterConversion = std::function<FileOutcome(const generator::Generator&)>;

// Converts the track file at `trackPath` with `controls` (whose path field is
// replaced) and returns the conversion's one message, with a second line
// saying how to get round a refusal when there is a way, or, when it
// succeeded and `after` is given, what `after` returns.
FileOutcome convertTrack(generator::GenerationControls controls, const std::string& trackPath,
                         const AfterConversion& after = {});

}  // namespace steps
