/*
 * Names the conversion options and writes each parsed name and value into GenerationControls. Only
 * --source, --channels and --unit check their values here; the text fields are stored exactly as
 * typed.
 */
#include "cli/conversion_options.h"

#include <algorithm>

namespace cli {

const std::vector<OptionSpec>& conversionOptionSpecs() {
  // Built once on first use; the second field is takesValue, so only the first five take a value.
  static const std::vector<OptionSpec> specs = {
      {"tempo", true},      {"volume", true},      {"compensation", true},
      {"source", true},     {"channels", true},    {"detune", false},
      {"no-detune", false}, {"pitch-sort", false}, {"no-pitch-sort", false},
  };
  return specs;
}

bool isConversionOption(const std::string& name) {
  const auto& specs = conversionOptionSpecs();
  return std::any_of(specs.begin(), specs.end(),
                     [&](const OptionSpec& spec) { return spec.name == name; });
}

bool applyConversionOption(const std::string& name, const std::string& value,
                           generator::GenerationControls& c) {
  if (name == "tempo") {
    c.tempoText = value;
  } else if (name == "volume") {
    c.volumeText = value;
  } else if (name == "compensation") {
    c.compensationText = value;
  } else if (name == "source") {
    if (value != "psg" && value != "scc" && value != "fm") return false;
    c.chip = value == "psg"   ? track::Chip::psg
             : value == "scc" ? track::Chip::scc
                              : track::Chip::fm;
  } else if (name == "channels") {
    if (value != "3" && value != "4" && value != "5") return false;
    // The digit character becomes its number, '4' giving 4.
    c.channels = value[0] - '0';
  } else if (name == "detune" || name == "no-detune") {
    // Options are applied in order, so a later --no-detune overrides an earlier --detune.
    c.detune = name == "detune";
  } else if (name == "pitch-sort" || name == "no-pitch-sort") {
    c.pitchSort = name == "pitch-sort";
  }
  // A name not handled above changes nothing and still returns true.
  return true;
}

bool applyConversionUnit(const std::string& value, generator::GenerationControls& c) {
  if (value != "15" && value != "20" && value != "30" && value != "60") return false;
  // stoi cannot fail here, since only the four accepted strings reach it.
  c.unit = std::stoi(value);
  return true;
}

}  // namespace cli
