#pragma once
// The options of a conversion into MML text, shared by scorvane-cli and by
// tonalyx-cli --mml so that both take them under the same names and check
// them the same way. --unit is each tool's own, as it serves both steps.

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "generator/settings.h"

namespace cli {

// --tempo, --volume, --compensation, --source, --channels, --detune,
// --no-detune, --pitch-sort, --no-pitch-sort.
const std::vector<OptionSpec>& conversionOptionSpecs();
bool isConversionOption(const std::string& name);

// Applies one of them; false when the value is not one of the option's
// choices. TEXT values pass as typed, to be checked as the window checks them.
bool applyConversionOption(const std::string& name, const std::string& value,
                           generator::GenerationControls& controls);

// --unit 15|20|30|60; false for another value.
bool applyConversionUnit(const std::string& value, generator::GenerationControls& controls);

}  // namespace cli
