#pragma once
// Opening a sound for the studio: any file the tools read (through
// tonalyx-cli --convert's conversion), as the WAV bytes the analysis takes,
// the samples that play as the original, and the mono sound the spectrogram
// is drawn from.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view/sound_input.h"

namespace studio {

// Why a file did not open, for the window to say in its own words; `error`
// keeps the reader's detail.
enum class LoadProblem { none, unreadable, notSound, tooLong };

// The longest part of a sound the analysis takes.
inline constexpr double kLongestPartSeconds = 600;

struct LoadedSound {
  std::shared_ptr<const std::string> waveBytes;
  std::vector<std::int16_t> samples;  // 44,100 Hz, interleaved
  int channels = 0;
  view::MonoSound mono;
  LoadProblem problem = LoadProblem::none;
  std::string error;  // one line; empty on success
  // A sound longer than the analysis takes is opened at ten minutes of it:
  // its whole length (as its header tells) and where the part begins. The
  // whole length is 0 when the sound is opened whole.
  double wholeSeconds = 0;
  double startSeconds = 0;
};

// Opens the sound, or from `startSeconds` on ten minutes of a longer one.
LoadedSound loadSound(const std::string& path, double startSeconds = 0);

}  // namespace studio
