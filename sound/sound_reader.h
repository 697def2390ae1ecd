#pragma once
// Reads any sound file libsndfile reads (WAV of every sample format,
// WAVE_FORMAT_EXTENSIBLE, FLAC, Ogg Vorbis, Opus, MP3, AIFF, CAF, ...), and
// what it does not through FFmpeg's libraries (AAC/M4A, ALAC, WMA, AC-3, Opus
// and Vorbis in any container, the sound of a video), and brings it to what the analyser and the
// windows take: 44,100 Hz (resampled with libsoxr at its very-high-quality setting, unless already
// there), one or two channels (more are mixed down to one by their mean), and 16-bit samples by
// rounding and clipping. No dither: the same file gives the same samples on every run.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/time_text.h"

namespace sound {

inline constexpr int kTargetRate = 44'100;

// What a sound file holds, as its header tells.
struct SoundDescription {
  // The decoder's names: libsndfile's "FLAC (Free Lossless Audio Codec)" and
  // "Signed 24 bit PCM", or FFmpeg's "QuickTime / MOV" and "AAC (Advanced
  // Audio Coding)".
  std::string container;
  std::string sampleFormat;
  int sampleRate = 0;
  int channels = 0;
  std::int64_t frames = 0;  // sample times, one value per channel each
  // True for compressed sound whose frames are the header's estimate: every
  // frame that decodes is taken, whether more or fewer.
  bool lengthIsEstimate = false;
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

// Opens the file only as far as its header; reads no samples. Without
// `tryFfmpeg`, only libsndfile is asked.
DescribeResult describeSound(const std::string& path, bool tryFfmpeg = true);

// A part of a sound, in seconds from its start: from `startSeconds` to
// `endSeconds` (negative for the end of the sound). A start at or past the end
// of the sound, or an end past it, is refused.
struct SoundPart {
  double startSeconds = 0;
  double endSeconds = -1;
  bool whole() const { return startSeconds <= 0 && endSeconds < 0; }
};

struct ReadOptions {
  // Stop once this many 44,100 Hz frames are there (a caller with a length
  // limit needs no more than one past it); negative for the whole sound.
  std::int64_t maxFrames = -1;
  SoundPart part{};
};

struct SoundSamples {
  std::vector<std::int16_t> samples;  // 44,100 Hz, channels interleaved
  int channels = 0;                   // 1 or 2
  SoundDescription source;            // the file as it was
  // One line saying why the file could not be read: not a sound file, a
  // decoding error, a file that ends before the frames it declares, or a
  // part that is not in the sound.
  std::string error;
};

SoundSamples readSound(const std::string& path, const ReadOptions& options = {});

// One channel of a sound read above: a stereo pair's mean, rounded down.
std::vector<std::int16_t> mixToMono(const SoundSamples& sound);
// The same for a file held in memory.
SoundSamples readSoundBytes(std::span<const unsigned char> bytes, const ReadOptions& options = {});

}  // namespace sound
