/*
 * Tests how the generator reads its text controls. readLeadingNumber reads one field,
 * readGenerationSettings reads the whole set with its ordered refusals, and selectedSoundingUnit
 * picks the unit. check fills GenerationControls from four strings and returns the
 * SettingsRefusal, whose message and field must agree. The cases pin down the accepted ranges:
 * tempo 75 to 320, fine tempo 115000 to 125000 at tempo 120, volume 20 to 200, and compensation 0
 * to 191. A path is accepted when its trimmed last three characters are dat in any case.
 */
#include "generator/settings.h"

#include <gtest/gtest.h>

#include <limits>

#include "generator/messages.h"

namespace generator {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(LeadingNumber, ReadsWhatAFieldHolds) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"120", 120},
      {"  42abc", 42},
      {"\t\n\v\f\r 5", 5},
      {"+7", 7},
      {"-13", -13},
      {"", 0},
      {"x5", 0},
      {"- 5", 0},
      {"--5", 0},
      {"+-5", 0},
      {"007", 7},
      {"1 2", 1},
      {"\xE3\x80\x80"
       "5",
       0},  // a full-width blank is not white space
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"99999999999999999999999", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"-99999999999999999999999", kMin},
  };
  // Leading C white space is skipped and one sign may follow it. Digits are read until the first
  // non-digit, and text with no number gives 0. Values past the int32 range saturate at kMax or
  // kMin instead of wrapping.
  for (const auto& c : cases) EXPECT_EQ(readLeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// Unless a test says otherwise, volume is 100, compensation 0 and the path song.dat, all of them
// valid.
SettingsRefusal check(const char* tempo, const char* volume = "100", const char* compensation = "0",
                      const char* path = "song.dat") {
  GenerationControls controls;
  controls.tempoText = tempo;
  controls.volumeText = volume;
  controls.compensationText = compensation;
  controls.pathText = path;
  GenerationSettings settings;
  std::string trackPath;
  // The settings and trimmed path are discarded; only the refusal is returned.
  return readGenerationSettings(controls, settings, trackPath);
}

TEST(ReadGenerationSettings, RefusesWithTheFirstFailedCheck) {
  const struct {
    const char* tempo;
    const char* volume;
    const char* compensation;
    const char* path;
    std::string message;
  } cases[] = {
      {"120", "100", "0", "song.dat", ""},
      {"75", "20", "191", "song.dat", ""},
      {"320", "200", "0", "song.dat", ""},
      {" 99x", " 50%", "+3 ticks", "song.dat", ""},
      {"74", "100", "0", "song.dat", kTempoOutOfRange},
      {"321", "100", "0", "song.dat", kTempoOutOfRange},
      {"abc", "100", "0", "song.dat", kTempoOutOfRange},
      {"", "100", "0", "song.dat", kTempoOutOfRange},
      {"-120", "100", "0", "song.dat", kTempoOutOfRange},
      {"/120000", "100", "0", "song.dat", kTempoOutOfRange},
      {"4294967416", "100", "0", "song.dat", kTempoOutOfRange},  // 2^32 + 120 must not wrap
      {"120/125000", "100", "0", "song.dat", ""},
      {"120/115000", "100", "0", "song.dat", ""},
      {"120/125001", "100", "0", "song.dat", kFineTempoOutOfRange},
      {"120/114999", "100", "0", "song.dat", kFineTempoOutOfRange},
      {"120/", "100", "0", "song.dat", kFineTempoOutOfRange},
      {"120/1/2", "100", "0", "song.dat", kFineTempoOutOfRange},
      {"120/99999999999", "100", "0", "song.dat", kFineTempoOutOfRange},
      {"120/-99999999999", "100", "0", "song.dat", kFineTempoOutOfRange},
      {"120", "19", "0", "song.dat", kVolumeOutOfRange},
      {"120", "201", "0", "song.dat", kVolumeOutOfRange},
      {"120", "", "0", "song.dat", kVolumeOutOfRange},
      {"120", "99999999999", "0", "song.dat", kVolumeOutOfRange},
      {"120", "100", "-1", "song.dat", kCompensationOutOfRange},
      {"120", "100", "192", "song.dat", kCompensationOutOfRange},
      {"120", "100", "0", "song.DAT  ", ""},
      {"120", "100", "0", "songdat", ""},
      {"120", "100", "0", "Song.DaT\t\r\n", ""},
      {"120", "100", "0", "dat", ""},
      {"120", "100", "0", "song.da", kNotDatFile},
      {"120", "100", "0", "", kNotDatFile},
      {"120", "100", "0", "song.dat\xE3\x80\x80", kNotDatFile},  // full-width blank stays
      {"120", "100", "0", "song.\xEF\xBD\x84\xEF\xBD\x81\xEF\xBD\x94", kNotDatFile},
      // Several bad fields: only the first in the order of the checks.
      {"74", "19", "-1", "x.da", kTempoOutOfRange},
      {"120/0", "19", "-1", "x.da", kFineTempoOutOfRange},
      {"120", "19", "-1", "x.da", kVolumeOutOfRange},
      {"120", "100", "-1", "x.da", kCompensationOutOfRange},
  };
  // Each check's text names one control.
  const auto fieldOf = [](const std::string& message) {
    if (message == kTempoOutOfRange) return SettingsField::tempo;
    if (message == kFineTempoOutOfRange) return SettingsField::fineTempo;
    if (message == kVolumeOutOfRange) return SettingsField::volume;
    if (message == kCompensationOutOfRange) return SettingsField::compensation;
    if (message == kNotDatFile) return SettingsField::path;
    return SettingsField::none;
  };
  // A refusal must name the field its message belongs to, and an accepted case must name none.
  for (const auto& c : cases) {
    const SettingsRefusal refusal = check(c.tempo, c.volume, c.compensation, c.path);
    EXPECT_EQ(refusal.message, c.message)
        << c.tempo << " | " << c.volume << " | " << c.compensation << " | " << c.path;
    EXPECT_EQ(refusal.field, fieldOf(c.message)) << c.message;
  }
}

TEST(ReadGenerationSettings, FillsTheRecordFromTheControls) {
  GenerationControls controls;
  controls.tempoText = "120/120500";
  controls.volumeText = "150";
  controls.compensationText = "12";
  controls.pathText = "dir/song.DAT  ";
  controls.detune = true;
  // A PSG choice gives three channels whatever the channel control holds.
  controls.chip = Chip::psg;  // five channels stay selected
  controls.pitchSort = false;
  GenerationSettings settings;
  std::string path;
  ASSERT_FALSE(readGenerationSettings(controls, settings, path).refused());
  EXPECT_EQ(path, "dir/song.DAT");
  EXPECT_EQ(settings.tempo, 120);
  EXPECT_EQ(settings.fineTempo, 120500);
  EXPECT_EQ(settings.fineTempoGiven, 1);
  EXPECT_EQ(settings.volumePercent, 150);
  EXPECT_EQ(settings.compensation, 12);
  EXPECT_EQ(settings.soundSource, Chip::psg);
  EXPECT_EQ(settings.channelCount, 3);
  EXPECT_EQ(settings.detune, 1);
  EXPECT_EQ(settings.framesPerLine, 5);
  EXPECT_EQ(settings.pitchSort, 0);

  // The controls are reset but the same settings record is reused, so every field checked below
  // must have been written again by this call.
  controls = GenerationControls{};
  controls.pathText = "song.dat";
  controls.tempoText = "99";
  controls.chip = Chip::scc;
  controls.channels = 4;
  ASSERT_FALSE(readGenerationSettings(controls, settings, path).refused());
  // Without a slash, the fine tempo is the tempo times 1000 and is not marked as given.
  EXPECT_EQ(settings.fineTempo, 99000);
  EXPECT_EQ(settings.fineTempoGiven, 0);
  EXPECT_EQ(settings.soundSource, Chip::scc);
  EXPECT_EQ(settings.channelCount, 4);
  EXPECT_EQ(settings.detune, 0);
  // Without detune a line holds 15 frames; with detune above it holds 5.
  EXPECT_EQ(settings.framesPerLine, 15);
  EXPECT_EQ(settings.pitchSort, 1);
}

TEST(ReadGenerationSettings, SoundingUnitComesFromItsGroup) {
  EXPECT_EQ(selectedSoundingUnit(GenerationControls{}), 15);
  const auto unitOf = [](int unit) {
    GenerationControls controls;
    controls.unit = unit;
    return selectedSoundingUnit(controls);
  };
  for (const int unit : {15, 20, 30, 60}) EXPECT_EQ(unitOf(unit), unit);
  // Any value other than 15, 20, 30 and 60 falls back to 15.
  for (const int unit : {0, 16, 61}) EXPECT_EQ(unitOf(unit), 15) << unit;
}

TEST(ReadGenerationSettings, ChannelsOutsideTheThreeAreFive) {
  GenerationSettings settings;
  std::string path;
  // With the default chip, each of these channel values gives five channels.
  for (const int channels : {0, 2, 6, -4}) {
    GenerationControls controls;
    controls.pathText = "a.dat";
    controls.channels = channels;
    ASSERT_FALSE(readGenerationSettings(controls, settings, path).refused());
    EXPECT_EQ(settings.channelCount, 5) << channels;
  }
}

}  // namespace
}  // namespace generator
