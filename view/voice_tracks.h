#pragma once
// The six voices of a track file as lines to draw: for each voice and frame,
// the true time of the frame's middle on that voice's own grid (stagger moves
// a voice's grid earlier), its frequency and its amplitude.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace view {

inline constexpr int kVoices = 6;
inline constexpr int kSampleRateOfTracks = 44'100;

struct VoicePoint {
  double seconds;
  double hertz;
  std::int32_t amplitude;  // as stored; 0 is silent
};

struct VoiceTracks {
  std::int32_t unit = 15;  // frames per second; a track that does not say is taken as 15
  bool staggered = false;
  std::int32_t frames = 0;
  std::int32_t peakAmplitude = 0;  // over every voice and frame
  std::array<std::vector<VoicePoint>, kVoices> voices;
  double seconds() const { return static_cast<double>(frames) / unit; }
};

// Reads a track file. Returns the error text, empty on success.
std::string readVoiceTracks(const std::string& path, VoiceTracks& tracks);

// The same from the file's bytes.
std::string decodeVoiceTracks(const unsigned char* bytes, std::size_t size, VoiceTracks& tracks);

// How loud a point is against the track's peak, 0 (negligible: 50 dB or more
// below) to 1 (the peak), on a dB scale; what the line's width and opacity follow.
double loudnessShare(std::int32_t amplitude, std::int32_t peak);

}  // namespace view
