#pragma once
// Every setting of the road from a sound to MML text, as the studio's panel
// holds them: the analysis group and the generation group. The checks are the
// generator's own, so a refused value gets exactly the Scorvane window's text.

#include <string>

#include "analyser/analysis_job.h"
#include "generator/settings.h"
#include "track/chip.h"

namespace studio {

using Chip = track::Chip;

struct StudioSettings {
  // Analysis.
  int unit = 15;  // frames per second: 15, 20, 30 or 60
  bool stagger = false;
  bool optimise = false;
  // Generation. Texts are kept as typed; the generator reads them.
  std::string tempoText = "120";
  std::string fineTempoText;  // thousandths of a beat per minute; empty for none
  std::string volumeText = "100";
  std::string compensationText = "0";
  Chip chip = Chip::fm;
  int channels = 5;  // 3..5; PSG always sounds three
  bool detune = false;
  bool pitchSort = true;

  bool operator==(const StudioSettings&) const = default;
};

// The field a refused value sits in, and the generator's text for it.
using Field = generator::SettingsField;
using Refusal = generator::SettingsRefusal;

// The first value the generator refuses, in the order it checks them.
Refusal checkGeneration(const StudioSettings& settings);

// The generator refuses pitch sort on a staggered track; at 1/60 s the voices
// are never staggered, so there it is allowed.
bool pitchSortAllowed(const StudioSettings& settings);

// The settings as the two engines' controls. The generator reads the unit the
// track was analysed with, which the caller passes.
analyser::AnalysisControls analysisControls(const StudioSettings& settings,
                                            const std::string& wavePath);
generator::GenerationControls generationControls(const StudioSettings& settings,
                                                 const std::string& trackPath, int trackUnit);

// True when going from `before` to `after` needs a new analysis.
bool analysisDiffers(const StudioSettings& before, const StudioSettings& after);

}  // namespace studio
