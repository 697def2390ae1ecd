/*
 * Tests the pure functions over StudioSettings. checkGeneration turns the four typed texts into a
 * Refusal naming the first bad field together with the generator's message. pitchSortAllowed and
 * generationControls gate pitch sorting on stagger and unit. analysisControls and
 * generationControls copy the choices into the analyser's and generator's controls.
 * analysisDiffers tells whether two settings call for a new analysis.
 */
#include "studio/studio_settings.h"

#include <gtest/gtest.h>

#include "generator/messages.h"

namespace studio {
namespace {

// The four texts as typed; the defaults where a case leaves one out.
struct RefusalCase {
  // Every default is accepted, so the empty case {} expects Field::none and an empty message.
  const char* tempo = "120";
  const char* fineTempo = "";
  const char* volume = "100";
  const char* compensation = "0";
  Field field = Field::none;
  const char* message = "";
};

TEST(StudioSettings, RefusalsNameTheFieldAndCarryTheGeneratorsText) {
  using generator::kCompensationOutOfRange, generator::kFineTempoOutOfRange,
      generator::kTempoOutOfRange, generator::kVolumeOutOfRange;
  // Bounds shown: tempo 74 and 321 refused, 120 accepted; fine tempo 125000 accepted, 125001
  // refused; volume 19 and 201 refused; compensation -1 and 192 refused. An empty tempo is
  // refused. When volume and compensation are both bad, volume is named, so only the first failing
  // field in check order is reported.
  const RefusalCase cases[] = {
      {},
      {.tempo = "74", .field = Field::tempo, .message = kTempoOutOfRange},
      {.tempo = "321", .field = Field::tempo, .message = kTempoOutOfRange},
      {.tempo = "", .field = Field::tempo, .message = kTempoOutOfRange},
      {.tempo = " 99x"},  // the leading number counts
      {.fineTempo = "125000"},
      {.fineTempo = "125001", .field = Field::fineTempo, .message = kFineTempoOutOfRange},
      // The tempo is refused before its fine tempo is looked at.
      {.tempo = "70", .fineTempo = "1", .field = Field::tempo, .message = kTempoOutOfRange},
      {.volume = "19", .field = Field::volume, .message = kVolumeOutOfRange},
      {.volume = "201", .field = Field::volume, .message = kVolumeOutOfRange},
      {.compensation = "-1", .field = Field::compensation, .message = kCompensationOutOfRange},
      {.compensation = "192", .field = Field::compensation, .message = kCompensationOutOfRange},
      {.volume = "abc",
       .compensation = "abc",
       .field = Field::volume,
       .message = kVolumeOutOfRange},
  };
  for (const RefusalCase& c : cases) {
    StudioSettings settings;
    settings.tempoText = std::string(c.tempo);
    settings.fineTempoText = std::string(c.fineTempo);
    settings.volumeText = std::string(c.volume);
    settings.compensationText = std::string(c.compensation);
    const Refusal refusal = checkGeneration(settings);
    // Labels a failing case, for example "120/ 100 0" for the defaults.
    const std::string what =
        std::string(c.tempo) + "/" + c.fineTempo + " " + c.volume + " " + c.compensation;
    EXPECT_EQ(refusal.field, c.field) << what;
    EXPECT_EQ(refusal.message, c.message) << what;
  }
}

// Stagger at units 15, 20 and 30 refuses pitch sorting, and unit 60 allows it.
TEST(StudioSettings, PitchSortIsRefusedOnlyOnStaggeredVoices) {
  StudioSettings settings;
  EXPECT_TRUE(pitchSortAllowed(settings));
  settings.stagger = true;
  for (int unit : {15, 20, 30}) {
    settings.unit = unit;
    EXPECT_FALSE(pitchSortAllowed(settings)) << unit;
    // generationControls applies the same gate to its unit argument, clearing pitchSort.
    EXPECT_FALSE(generationControls(settings, "a.dat", unit).pitchSort) << unit;
  }
  settings.unit = 60;
  EXPECT_TRUE(pitchSortAllowed(settings));
  EXPECT_TRUE(generationControls(settings, "a.dat", 60).pitchSort);
}

TEST(StudioSettings, ControlsAreTheWindowsControlsForTheSameChoices) {
  StudioSettings settings;
  settings.unit = 30;
  settings.optimise = true;
  settings.tempoText = "150";
  settings.fineTempoText = "150500";
  settings.chip = Chip::scc;
  settings.channels = 4;
  settings.detune = true;

  // The path and the analysis group (unit, stagger, optimise) are copied over unchanged.
  const analyser::AnalysisControls analysis = analysisControls(settings, "s.wav");
  EXPECT_EQ(analysis.pathText, "s.wav");
  EXPECT_EQ(analysis.unit, 30);
  EXPECT_FALSE(analysis.stagger);
  EXPECT_TRUE(analysis.optimise);

  // The generator reads the unit the track was made with, not the panel's.
  const generator::GenerationControls g = generationControls(settings, "s.dat", 20);
  EXPECT_EQ(g.tempoText, "150/150500");
  EXPECT_EQ(g.chip, Chip::scc);
  EXPECT_EQ(g.channels, 4);
  EXPECT_TRUE(g.detune);
  // The unit is 20 from the argument, not the panel's 30. pitchSort stays on because stagger is
  // off.
  EXPECT_EQ(g.unit, 20);
  EXPECT_TRUE(g.pitchSort);

  settings.fineTempoText.clear();
  EXPECT_EQ(generationControls(settings, "s.dat", 20).tempoText, "150");
}

TEST(StudioSettings, OnlyTheAnalysisGroupCallsForANewAnalysis) {
  const StudioSettings base;
  StudioSettings changed = base;
  changed.chip = Chip::psg;
  changed.tempoText = "200";
  changed.detune = true;
  // Chip, tempo and detune are generation choices only, so they never call for a new analysis.
  EXPECT_FALSE(analysisDiffers(base, changed));
  // Unary + turns each captureless lambda into a function pointer, so the braced list has one
  // element type.
  for (void (*change)(StudioSettings&) :
       {+[](StudioSettings& s) { s.unit = 20; }, +[](StudioSettings& s) { s.stagger = true; },
        +[](StudioSettings& s) { s.optimise = true; }}) {
    // Each change starts again from base, so exactly one analysis field differs per pass.
    changed = base;
    change(changed);
    EXPECT_TRUE(analysisDiffers(base, changed));
  }
}

}  // namespace
}  // namespace studio
