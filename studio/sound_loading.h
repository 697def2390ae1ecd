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

struct LoadedSound {
  std::shared_ptr<const std::string> waveBytes;
  std::vector<std::int16_t> samples;  // 44,100 Hz, interleaved
  int channels = 0;
  view::MonoSound mono;
  LoadProblem problem = LoadProblem::none;
  std::string error;  // one line; empty on success
};

LoadedSound loadSound(const std::string& path);

}  // namespace studio
