/*
 * Reads the generator's text fields into GenerationSettings and checks them in a fixed order:
 * tempo, fine tempo, volume, compensation, then the track path. The first failure returns with its
 * field and message. Numbers are read by readLeadingNumber, which skips leading blanks, takes one
 * optional sign and the digits that follow, ignores the rest, and saturates to 32 bits. So "12abc"
 * reads as 12, and text with no digits as 0. Fields are stored as they are read, so a refusal
 * leaves the earlier ones updated.
 */
#include "generator/settings.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "generator/messages.h"
#include "track/path_rules.h"

namespace generator {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// For example, 3,000,000,000 becomes 2147483647.
std::int32_t saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Splits the TEMPO text at its first "/": the part before is the tempo, the
// part after (possibly empty) the fine tempo.
void readTempo(std::string_view text, GenerationSettings& settings) {
  const std::size_t slash = text.find('/');
  // "120/121500" gives tempo 120 and fine tempo 121500, and "120/" gives fine tempo 0. Plain "120"
  // takes the else branch and gives 120000.
  settings.tempo = readLeadingNumber(text.substr(0, slash));
  if (slash != std::string_view::npos) {
    settings.fineTempo = readLeadingNumber(text.substr(slash + 1));
    settings.fineTempoGiven = 1;
  } else {
    // Saturated: a tempo out of range is refused next, before its fine
    // tempo is looked at.
    settings.fineTempo = saturate(std::int64_t{settings.tempo} * 1000);
    settings.fineTempoGiven = 0;
  }
}

bool fineTempoWithinReach(const GenerationSettings& settings) {
  // Computed in 64 bits so that tempo * 1000 cannot overflow; tempo 120 with fine tempo 121500
  // differs by 1500.
  const std::int64_t difference =
      std::int64_t{settings.fineTempo} - std::int64_t{settings.tempo} * 1000;
  return std::llabs(difference) <= kFineTempoReach;
}

}  // namespace

std::int32_t readLeadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  // Only one sign is taken, so "--5" reads as 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Accumulated as a magnitude that stops growing just past the 32-bit range.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > kCap) magnitude = kCap;
  }
  return saturate(negative ? -magnitude : magnitude);
}

SettingsRefusal readGenerationSettings(const GenerationControls& controls,
                                       GenerationSettings& settings, std::string& trackPath) {
  settings.pitchSort = controls.pitchSort ? 1 : 0;
  settings.detune = controls.detune ? 1 : 0;
  settings.soundSource = controls.chip;
  // Any count other than 3 or 4 becomes 5, and PSG is then forced to 3 whatever was asked.
  settings.channelCount = controls.channels == 3 || controls.channels == 4 ? controls.channels : 5;
  if (settings.soundSource == Chip::psg) settings.channelCount = 3;
  settings.framesPerLine = settings.detune == 1 ? 5 : 15;

  readTempo(controls.tempoText, settings);
  // The fine tempo is only checked once the tempo is in range.
  if (settings.tempo < kTempoMin || settings.tempo > kTempoMax)
    return {SettingsField::tempo, kTempoOutOfRange};
  if (!fineTempoWithinReach(settings)) return {SettingsField::fineTempo, kFineTempoOutOfRange};

  settings.volumePercent = readLeadingNumber(controls.volumeText);
  if (settings.volumePercent < kVolumeMin || settings.volumePercent > kVolumeMax)
    return {SettingsField::volume, kVolumeOutOfRange};

  settings.compensation = readLeadingNumber(controls.compensationText);
  if (settings.compensation < kCompensationMin || settings.compensation > kCompensationMax)
    return {SettingsField::compensation, kCompensationOutOfRange};

  trackPath = track::trimTrailingWhitespace(controls.pathText);
  // mmlPathFor later replaces the path's last four characters with ".txt".
  if (!track::endsWithLetters(trackPath, "dat")) return {SettingsField::path, kNotDatFile};
  return {};
}

// Any other unit, including an invalid one, falls back to 15 instead of being refused.
std::int32_t selectedSoundingUnit(const GenerationControls& controls) {
  const int unit = controls.unit;
  return unit == 20 || unit == 30 || unit == 60 ? unit : 15;
}

}  // namespace generator
