#include "cli/conversion_options.h"

#include <algorithm>

namespace cli {

const std::vector<OptionSpec>& conversionOptionSpecs() {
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
    c.psg = value == "psg";
    c.scc = value == "scc";
    c.fm = value == "fm";
  } else if (name == "channels") {
    if (value != "3" && value != "4" && value != "5") return false;
    c.channels3 = value == "3";
    c.channels4 = value == "4";
    c.channels5 = value == "5";
  } else if (name == "detune" || name == "no-detune") {
    c.detuneOff = name == "no-detune";
  } else if (name == "pitch-sort" || name == "no-pitch-sort") {
    c.pitchSortOn = name == "pitch-sort";
  }
  return true;
}

bool applyConversionUnit(const std::string& value, generator::GenerationControls& c) {
  if (value != "15" && value != "20" && value != "30" && value != "60") return false;
  c.unit15 = value == "15";
  c.unit20 = value == "20";
  c.unit30 = value == "30";
  c.unit60 = value == "60";
  return true;
}

}  // namespace cli
