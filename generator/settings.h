#pragma once
// The settings of one conversion, read from the window's controls and checked
// before any file is touched.

#include <cstdint>
#include <string>
#include <string_view>

#include "track/chip.h"

namespace generator {

// The controls as the user left them.
struct GenerationControls {
  std::string pathText;                // DATファイル field as typed
  std::string tempoText = "120";       // TEMPO field
  std::string volumeText = "100";      // 音量(%) field
  std::string compensationText = "0";  // 発音補整 field
  bool detune = false;                 // 発音ディチューン
  track::Chip chip = track::Chip::fm;  // 音源
  int channels = 5;                    // 3, 4 or 5 (another is 5); PSG always has 3
  int unit = 15;          // 発音単位, frames a second: 15, 20, 30 or 60 (another is 15)
  bool pitchSort = true;  // 音程ソート
};

using Chip = track::Chip;

// The ranges the settings checks allow.
inline constexpr std::int32_t kTempoMin = 75, kTempoMax = 320;
// A fine tempo lies within this many thousandths of the tempo times 1,000.
inline constexpr std::int32_t kFineTempoReach = 5000;
inline constexpr std::int32_t kVolumeMin = 20, kVolumeMax = 200;
inline constexpr std::int32_t kCompensationMin = 0, kCompensationMax = 191;

struct GenerationSettings {
  std::int32_t tempo = 120;          // beats per minute, 75..320
  std::int32_t fineTempo = 120000;   // thousandths of a beat per minute
  std::int32_t fineTempoGiven = 0;   // the TEMPO text holds a "/"
  std::int32_t volumePercent = 100;  // 20..200
  std::int32_t compensation = 0;     // ticks of a 192-tick whole note, 0..191
  Chip soundSource = Chip::fm;
  std::int32_t channelCount = 5;  // 3..5; always 3 for PSG
  std::int32_t detune = 0;
  std::int32_t framesPerLine = 15;  // 5 with detune
  std::int32_t pitchSort = 1;
  std::int32_t soundingUnit = 0;  // frames per second; set by the track loading
};

// Skips leading white space, takes one sign and the decimal digits up to the
// first other character; 0 without digits. Values beyond 32 bits saturate, so
// the range checks refuse them.
std::int32_t readLeadingNumber(std::string_view text);

// The control whose value a settings check refused.
enum class SettingsField { none, tempo, fineTempo, volume, compensation, path };

struct SettingsRefusal {
  SettingsField field = SettingsField::none;  // none when every check passes
  std::string message;                        // the check's text
  bool refused() const { return field != SettingsField::none; }
};

// Fills every field but `soundingUnit`, and the path with trailing white space
// removed. Returns the first failed check. Fields read before a failed check
// keep their new values.
SettingsRefusal readGenerationSettings(const GenerationControls& controls,
                                       GenerationSettings& settings, std::string& trackPath);

// 15, 20, 30 or 60 from the 発音単位 group.
std::int32_t selectedSoundingUnit(const GenerationControls& controls);

}  // namespace generator
