#pragma once
// The opened sound's own samples, for listening to the original beside the
// preview: read with the analysis's WAV checks, so a file the analysis takes
// plays as it was analysed.

#include <cstdint>
#include <string>
#include <vector>

namespace studio {

struct OriginalSound {
  std::vector<std::int16_t> samples;  // interleaved
  int channels = 0;
};

// The error text of the file reading or the WAV checks, empty on success.
std::string readOriginalSound(const std::string& path, OriginalSound& sound);

}  // namespace studio
