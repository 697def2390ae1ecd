#pragma once
// Sounds and tracks for the picture tests.

#include <cmath>
#include <cstdint>
#include <vector>

#include "track/track_format.h"
#include "view/sound_input.h"

namespace view_testing {

// A sinusoid of `hertz` at `amplitude` of full scale, `seconds` long.
inline view::MonoSound tone(double hertz, double seconds, double amplitude = 0.5) {
  view::MonoSound sound;
  sound.samples.resize(static_cast<std::size_t>(seconds * view::kSampleRate));
  for (std::size_t i = 0; i < sound.samples.size(); ++i)
    sound.samples[i] = static_cast<std::int16_t>(
        std::lround(32767 * amplitude * std::sin(2 * M_PI * hertz * i / view::kSampleRate)));
  return sound;
}

// A track file's bytes: every frame holds the given (amplitude, tenths of a
// hertz) pairs for voices 0.., the rest silent, and the trailer.
inline std::vector<unsigned char> trackBytes(int frames,
                                             const std::vector<track::VoicePair>& voices,
                                             std::int32_t unit, bool staggered) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(frames) * track::kRecordBytes);
  for (int m = 0; m < frames; ++m)
    for (std::size_t v = 0; v < voices.size(); ++v)
      track::writePair(bytes.data(), static_cast<std::size_t>(m), static_cast<int>(v), voices[v]);
  track::writeTrailer(bytes.data(), static_cast<std::size_t>(frames), {staggered ? 0 : 1, unit});
  return bytes;
}

}  // namespace view_testing
