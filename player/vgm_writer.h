#pragma once
// Writes the register log of a timeline as a VGM 1.71 file: the header with
// the clocks of the chips the text uses, the initial writes, then for every
// sixtieth the writes of the registers that change and a wait of 735
// samples, the closing key-offs and silences, and a GD3 tag.
//
// Channels 4 and 5 of the plain SCC share one waveform table: the log writes
// channel 5's waveform into it only when the text has no channel 7.

#include <string>

#include "player/chip_model.h"
#include "player/timeline.h"

namespace player {

// The file's bytes; `trackName` goes into the GD3 tag.
std::string vgmBytes(const Timeline& timeline, const WaveformSet& waveforms,
                     const std::string& trackName);

}  // namespace player
