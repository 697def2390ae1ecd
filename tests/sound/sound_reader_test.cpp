/*
 * Writes sounds with libsndfile into temporary folders and reads them back through readSound,
 * readSoundBytes and describeSound. The tests check resampling to 44,100 Hz with the 1 kHz tone in
 * place, and the rounding, clipping and mean-mixing of values. They also check that a file and its
 * bytes give the same samples, the maxFrames cutoff, one-line reasons for unreadable, missing, cut
 * or too-slow files, and the description read from the header. Formats this libsndfile cannot
 * write are reported and skipped.
 */
#include "sound/sound_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/sound_fixture.h"
#include "support/temp_dir.h"
#include "support/wave_builder.h"

namespace {

using testing_support::canWrite;
using testing_support::readBytes;
using testing_support::SoundSpec;
using testing_support::TempDir;
using testing_support::writeBytes;
using testing_support::writeSound;

// Zero crossings upward per second of the first channel, away from the ends
// where the resampler's filter rises and falls.
double measuredFrequency(const std::vector<std::int16_t>& samples, int channels) {
  const std::size_t frames = samples.size() / channels;
  // Skips 4,410 frames, a tenth of a second at 44,100 Hz, at each end.
  const std::size_t from = 4'410, to = frames - 4'410;
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t f = from + 1; f < to; ++f) {
    // Counts upward crossings in channel 0 only; samples are interleaved, so frame f of channel 0
    // sits at index f × channels.
    if (samples[(f - 1) * channels] < 0 && samples[f * channels] >= 0) {
      if (crossings == 0) first = f;
      last = f;
      ++crossings;
    }
  }
  // Crossings minus one gives the whole periods between the first and last crossing. At 1 kHz,
  // crossings fall about 44.1 frames apart, so 10 crossings span about 397 frames, and 9 × 44,100
  // / 397 ≈ 1,000 Hz. Fewer than two crossings return 0.
  return crossings > 1 ? (crossings - 1) * 44'100.0 / static_cast<double>(last - first) : 0;
}

TEST(SoundReader, EveryKindComesOutAt44100HzWithItsToneInPlace) {
  const struct {
    const char* name;
    SoundSpec spec;
    // One and two channels are kept as they are, but six source channels come out as one, like the
    // three-channel case below.
    int channels;  // after conversion
  } cases[] = {
      {"a.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48'000, 2}, 2},
      {"b.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22'050, 1}, 1},
      {"c.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 96'000, 1}, 1},
      {"d.wav", {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44'100, 6}, 1},
      {"e.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48'000, 2}, 2},
      {"f.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44'100, 1}, 1},
      {"g.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 32'000, 1}, 1},
      {"h.mp3", {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 48'000, 1}, 1},
      {"i.opus", {SF_FORMAT_OGG | SF_FORMAT_OPUS, 48'000, 2}, 2},
      {"j.caf", {SF_FORMAT_CAF | SF_FORMAT_ALAC_16, 44'100, 2}, 2},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Skips formats this libsndfile build cannot write rather than failing.
    if (!canWrite(c.spec)) {
      std::printf("this libsndfile does not write %s; not tested\n", c.name);
      continue;
    }
    ASSERT_TRUE(writeSound(dir.file(c.name), c.spec));
    const sound::SoundSamples read = sound::readSound(dir.file(c.name));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.channels, c.channels);
    // source keeps the file's own rate and channel count from before conversion.
    EXPECT_EQ(read.source.sampleRate, c.spec.rate);
    EXPECT_EQ(read.source.channels, c.spec.channels);
    // One second in, one second out; lossy coders add their own delay frames.
    const auto frames = static_cast<double>(read.samples.size()) / read.channels;
    const bool lossy = (c.spec.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG ||
                       (c.spec.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS;
    // Lossless files must come out within 2 frames of 44,100; MP3 and Opus may differ by up to
    // 2,000.
    EXPECT_NEAR(frames, 44'100, lossy ? 2'000 : 2);
    // Only unmixed sounds are measured, so the six-channel mix is skipped.
    if (c.spec.channels <= 2) {
      EXPECT_NEAR(measuredFrequency(read.samples, read.channels), 1000, 1);
    }
  }
}

TEST(SoundReader, ValuesAreRoundedClippedAndMixedByTheirMean) {
  TempDir dir;
  // Three channels at 44,100 Hz: no resampling, so every value can be checked.
  SoundSpec three{SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44'100, 3};
  const std::vector<double> values = {
      0.5,  0.25, 0.0,               // mean 0.25 -> 8192
      1.5,  1.5,  1.5,               // above full scale -> 32767
      -2.0, -2.0, -2.0,              // below -> -32768
      0.0,  0.0,  1.5 / 32'768.0,    // 0.5 -> rounds away from zero: 1
      0.0,  0.0,  -1.5 / 32'768.0,   // -0.5 -> -1
      0.0,  0.0,  std::nan(""),      // no sound -> 0
      0.0,  0.0,  -2.99 / 32'768.0,  // -0.9966... -> -1
  };
  ASSERT_TRUE(writeSound(dir.file("three.wav"), three, values));
  sound::SoundSamples read = sound::readSound(dir.file("three.wav"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.channels, 1);
  // Each row of three is one frame, mixed to its mean and scaled by 32,768: 0.25 × 32,768 = 8,192.
  // 1.5 clips to 32,767 and -2.0 clips to -32,768.
  EXPECT_EQ(read.samples, (std::vector<std::int16_t>{8192, 32767, -32768, 1, -1, 0, -1}));

  // Two channels stay two, in their order; 24-bit values round to 16 bits.
  SoundSpec two{SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44'100, 2};
  // 3/65,536 × 32,768 = 1.5, which rounds away from zero to 2.
  ASSERT_TRUE(writeSound(dir.file("two.wav"), two, {0.25, -0.25, 3.0 / 65'536, -3.0 / 65'536}));
  read = sound::readSound(dir.file("two.wav"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.samples, (std::vector<std::int16_t>{8192, -8192, 2, -2}));
}

TEST(SoundReader, TheSameFileGivesTheSameSamplesEveryTime) {
  TempDir dir;
  ASSERT_TRUE(writeSound(dir.file("a.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48'000, 2}));
  const auto bytes = readBytes(dir.file("a.flac"));
  const sound::SoundSamples first = sound::readSound(dir.file("a.flac"));
  // readSoundBytes decodes the same bytes from memory and must match the file read exactly.
  const sound::SoundSamples again = sound::readSoundBytes(bytes);
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.samples, again.samples);
}

TEST(SoundReader, StopsOnceTheCallerHasEnough) {
  TempDir dir;
  ASSERT_TRUE(writeSound(dir.file("a.wav"), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48'000, 2, 3.0}));
  // The file holds three seconds at 48 kHz; maxFrames = 1,000 gives 1,000 stereo frames, which is
  // 2,000 samples.
  const sound::SoundSamples read = sound::readSound(dir.file("a.wav"), {.maxFrames = 1'000});
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.samples.size(), 2'000u);
}

TEST(SoundReader, UnreadableAndCutFilesGetAOneLineReason) {
  TempDir dir;
  writeBytes(dir.file("text.wav"), {'h', 'e', 'l', 'l', 'o', '\n'});
  ASSERT_TRUE(
      writeSound(dir.file("whole.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48'000, 2, 2}));
  ASSERT_TRUE(writeSound(dir.file("whole.wav"), {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48'000, 2, 2}));
  for (const char* name : {"whole.flac", "whole.wav"}) {
    auto bytes = readBytes(dir.file(name));
    // Halving the bytes cuts the sound data off mid-stream.
    bytes.resize(bytes.size() / 2);
    writeBytes(dir.file(std::string("cut-") + name), bytes);
  }
  testing_support::WaveSpec slow;
  // 500 Hz lies below the lowest rate taken, which is 1,000 Hz.
  slow.sampleRate = 500;
  slow.samples.assign(100, 1000);
  writeBytes(dir.file("slow.wav"), testing_support::buildWave(slow));
  const struct {
    const char* name;
    const char* start;
  } cases[] = {
      {"slow.wav", "cannot convert a sample rate of 500 Hz (1000 to 768000 Hz are taken)"},
      {"text.wav", "cannot read this sound file: "},
      {"missing.flac", "cannot read this sound file: "},
      {"cut-whole.flac", "the sound file ends early"},
      {"cut-whole.wav", "the sound file ends early"},
  };
  for (const auto& c : cases) {
    const sound::SoundSamples read = sound::readSound(dir.file(c.name));
    // Each message must start with its expected prefix, stay on one line and come with no samples.
    EXPECT_EQ(read.error.rfind(c.start, 0), 0u) << c.name << ": " << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos);
    EXPECT_TRUE(read.samples.empty());
  }
}

TEST(SoundReader, DescribesAFileFromItsHeader) {
  TempDir dir;
  ASSERT_TRUE(writeSound(dir.file("a.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48'000, 2, 1.5}));
  const sound::DescribeResult result = sound::describeSound(dir.file("a.flac"));
  ASSERT_EQ(result.error, "");
  // 1.5 s at 48,000 Hz is 72,000 frames, shown as 0:01.500.
  EXPECT_EQ(result.description.frames, 72'000);
  EXPECT_EQ(sound::describeText(result.description),
            "FLAC (Free Lossless Audio Codec), Signed 24 bit PCM, 48000 Hz, 2 channels, 0:01.500");
  // A missing file gives an error rather than a description.
  EXPECT_NE(sound::describeSound(dir.file("none.wav")).error, "");
}

}  // namespace
