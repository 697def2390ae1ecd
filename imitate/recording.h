#pragma once
// The recording as the search hears it: its band spectrum
// (player/band_spectrum.h) every sixtieth of a second, averaged over each
// decision frame of the sounding unit, and each frame's loudness.

#include <cstdint>
#include <span>
#include <vector>

#include "player/band_spectrum.h"

namespace imitate {

class ImitateHost;

struct RecordingFrames {
  int frames = 0;
  int sixtiethsPerFrame = 1;
  std::vector<float> power;     // [frame][band], mean power over the frame's sixtieths
  std::vector<float> loudness;  // RMS of each frame's samples
  const float* at(int frame) const {
    return power.data() + static_cast<std::size_t>(frame) * player::kBandCount;
  }
};

// Reads `samples` frame by frame on `threads` threads; `progress` takes the
// share done. Returns false when the host asked to stop.
bool measureRecording(std::span<const std::int16_t> samples, int sixtiethsPerFrame, int threads,
                      ImitateHost* host, RecordingFrames& frames);

}  // namespace imitate
