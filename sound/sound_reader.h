#pragma once
// Reads any sound file libsndfile reads (WAV of every sample format,
// WAVE_FORMAT_EXTENSIBLE, FLAC, Ogg Vorbis, Opus, MP3, AIFF, CAF, ...) and
// brings it to what the analyser and the windows take: 44,100 Hz (resampled
// with libsoxr at its very-high-quality setting, unless already there), one or
// two channels (more are mixed down to one by their mean), and 16-bit samples
// by rounding and clipping. No dither: the same file gives the same samples on
// every run.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sound {

inline constexpr int kTargetRate = 44'100;

// What a sound file holds, as its header tells.
struct SoundDescription {
  std::string container;     // libsndfile's name, e.g. "FLAC (Free Lossless Audio Codec)"
  std::string sampleFormat;  // e.g. "Signed 24 bit PCM"
  int sampleRate = 0;
  int channels = 0;
  std::int64_t frames = 0;  // sample times, one value per channel each
  // A WAV file (plain or WAVE_FORMAT_EXTENSIBLE) of 16-bit PCM samples: the
  // one form the analysis may take as it is, told by value, not by the names.
  bool pcm16Wave = false;
};

// "FLAC (Free Lossless Audio Codec), Signed 24 bit PCM, 48000 Hz, 2 channels, 0:05.000"
std::string describeText(const SoundDescription& description);

struct DescribeResult {
  SoundDescription description;
  std::string error;  // empty when the file could be opened
};

// Opens the file only as far as its header; reads no samples.
DescribeResult describeSound(const std::string& path);

struct ReadOptions {
  // Stop once this many 44,100 Hz frames are there (a caller with a length
  // limit needs no more than one past it); negative for the whole sound.
  std::int64_t maxFrames = -1;
};

struct SoundSamples {
  std::vector<std::int16_t> samples;  // 44,100 Hz, channels interleaved
  int channels = 0;                   // 1 or 2
  SoundDescription source;            // the file as it was
  // One line saying why the file could not be read: not a sound file, a
  // decoding error, or a file that ends before the frames it declares.
  std::string error;
};

SoundSamples readSound(const std::string& path, const ReadOptions& options = {});

// One channel of a sound read above: a stereo pair's mean, rounded down.
std::vector<std::int16_t> mixToMono(const SoundSamples& sound);
// The same for a file held in memory.
SoundSamples readSoundBytes(std::span<const unsigned char> bytes, const ReadOptions& options = {});

}  // namespace sound
