#pragma once
// The sound a picture is drawn from, as mono 16-bit samples (half the memory
// of floats: ten minutes take 53 MB). One small function reads it, so that
// another reader of sound files can take its place.

#include <cstdint>
#include <string>
#include <vector>

namespace view {

inline constexpr int kSampleRate = 44'100;

struct MonoSound {
  std::vector<std::int16_t> samples;  // stereo files give the mean of the two channels
  double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

// Reads a 16-bit PCM WAV file at 44,100 Hz, mono or stereo, with the
// analyser's rules, so that a picture shows the very samples analysed; any
// other sound file is read as tonalyx-cli --convert reads it. Returns the
// error text (the analyser's, when neither reader takes the file), empty on
// success.
std::string readSound(const std::string& path, MonoSound& sound);
// The part of the sound from `startSeconds` to `endSeconds` (negative for the
// end), always read as tonalyx-cli --convert --start --end reads it.
std::string readSoundPart(const std::string& path, double startSeconds, double endSeconds,
                          MonoSound& sound);

// The same from the file's bytes, `size` of them at `bytes`.
std::string decodeSound(const unsigned char* bytes, std::uint32_t size, MonoSound& sound);

}  // namespace view
