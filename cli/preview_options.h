#pragma once
// The command-line options of the chip preview step, as scorvane-cli,
// tonalyx-cli --mml and scorvane-render take them, read into the step's
// typed options.

#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "steps/preview_step.h"

namespace cli {

// The options of the step; `wavOption` is "preview" or "wav".
std::vector<OptionSpec> previewOptionSpecs(const std::string& wavOption, bool withWaves);

// `specs` followed by the step's options.
std::vector<OptionSpec> withPreviewOptions(std::vector<OptionSpec> specs,
                                           const std::string& wavOption, bool withWaves);

// Moves the step's options out of `options` into `preview`; returns the
// problem of a value that is not understood (a usage error), empty if none.
std::string takePreviewOptions(std::vector<std::pair<std::string, std::string>>& options,
                               const std::string& wavOption, steps::PreviewOptions& preview);

// Takes `name` if it is a preview option. `problem` is set for a value that
// is not understood (a usage error).
bool applyPreviewOption(const std::string& name, const std::string& value,
                        const std::string& wavOption, steps::PreviewOptions& options,
                        std::string& problem);

// The manual's section on the step's options.
std::string previewManual(const std::string& wavOption);

}  // namespace cli
