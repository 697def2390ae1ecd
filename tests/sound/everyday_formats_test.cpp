// The files people have, made by the everyday tools at test time: each is
// converted and lines up with the WAV it was made from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/sound_reader.h"
#include "support/made_sound.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ffmpeg;
using testing_support::runIn;
using testing_support::TempDir;

// The reference, made once for all the tests here, and its mono mix.
class EverydayFormats : public testing::Test {
 protected:
  // Runs once before the suite's tests. sox makes ref.wav in a fresh temporary folder, and the
  // file is read back and mixed to mono as the yardstick every test aligns against.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_TRUE(testing_support::makeReference(*dir_, "ref.wav")) << "sox is needed";
    const sound::SoundSamples reference = sound::readSound(dir_->file("ref.wav"));
    ASSERT_EQ(reference.error, "");
    mono_ = new std::vector<std::int16_t>(sound::mixToMono(reference));
  }
  // Runs once after the last test; deleting dir_ goes through TempDir's destructor.
  static void TearDownTestSuite() {
    delete mono_;
    delete dir_;
  }
  // All tests in the suite share this folder, and each test writes files under its own names so
  // none overwrites another's.
  static TempDir* dir_;
  static std::vector<std::int16_t>* mono_;
};
TempDir* EverydayFormats::dir_ = nullptr;
std::vector<std::int16_t>* EverydayFormats::mono_ = nullptr;

TEST_F(EverydayFormats, CutAndDamagedFilesAreRefusedSayingWhere) {
  // +faststart moves the MP4 index to the front, so cutting the tail removes sound data but leaves
  // the index readable.
  ASSERT_TRUE(runIn(*dir_, ffmpeg("-i ref.wav -c:a aac -movflags +faststart whole.m4a")));
  ASSERT_TRUE(runIn(*dir_, ffmpeg("-i ref.wav -c:a libopus whole.webm")));
  ASSERT_TRUE(runIn(*dir_, ffmpeg("-i ref.wav -c:a aac whole.aac")));
  for (const char* name : {"whole.m4a", "whole.webm", "whole.aac"}) {
    auto bytes = testing_support::readBytes(dir_->file(name));
    auto cut = bytes;
    // Keeps the first 60% of the bytes; for example, a 40,000-byte file becomes 24,000 bytes.
    cut.resize(bytes.size() * 6 / 10);
    testing_support::writeBytes(dir_->file(std::string("cut-") + name), cut);
    // Overwrites 600 bytes from the middle with 0x55, leaving the file's length and both ends
    // intact.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 600; ++i) bytes[i] = 0x55;
    testing_support::writeBytes(dir_->file(std::string("bad-") + name), bytes);
  }
  // Where the sound stops, in seconds: the cut and the damage are at about
  // six and five tenths of the two seconds.
  for (const char* name : {"cut-whole.m4a", "cut-whole.webm", "cut-whole.aac", "bad-whole.m4a",
                           "bad-whole.webm", "bad-whole.aac"}) {
    SCOPED_TRACE(name);
    const sound::SoundSamples read = sound::readSound(dir_->file(name));
    // rfind(prefix, 0) == 0 only tests whether the message starts with the prefix.
    const bool damaged = read.error.rfind("the sound file is damaged at 0:0", 0) == 0;
    const bool cut = read.error.rfind("the sound file ends early at 0:0", 0) == 0;
    ASSERT_TRUE(damaged || cut) << read.error;
    // Reads the six characters after " at 0:", so "… at 0:01.150" gives 1.15 seconds. Both the cut
    // and the damage must be placed between 0.8 and 1.3 seconds.
    const double seconds = std::stod(read.error.substr(read.error.find(" at 0:") + 6, 6));
    EXPECT_GT(seconds, 0.8) << read.error;
    EXPECT_LT(seconds, 1.3) << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos);
    // A refused file yields no samples at all, not even the part before the fault.
    EXPECT_TRUE(read.samples.empty());
  }
}

TEST_F(EverydayFormats, EachLinesUpWithTheWaveItWasMadeFrom) {
  // Where a file does not say its encoder's delay (raw AAC and AC-3, WMA),
  // the sound is taken as it decodes: not aligned to the millisecond.
  const struct {
    const char* name;
    std::string command;
    int channels;  // after conversion
    // 44 frames is 1 ms at 44,100 Hz; the 0 given for ALAC demands sample-exact alignment.
    int maxLag;    // frames; 44 is 1 ms
  } cases[] = {
      {"sox.mp3", "sox ref.wav sox.mp3", 2, 44},
      {"lame.mp3", ffmpeg("-i ref.wav lame.mp3"), 2, 44},
      {"phone.m4a", ffmpeg("-i ref.wav -c:a aac -b:a 128k phone.m4a"), 2, 44},
      {"raw.aac", ffmpeg("-i ref.wav -c:a aac raw.aac"), 2, 1'100},
      {"alac.m4a", ffmpeg("-i ref.wav -c:a alac alac.m4a"), 2, 0},
      {"opus.webm", ffmpeg("-i ref.wav -c:a libopus -b:a 128k opus.webm"), 2, 44},
      {"vorbis.mkv", ffmpeg("-i ref.wav -c:a libvorbis vorbis.mkv"), 2, 44},
      {"wma.wma", ffmpeg("-i ref.wav -c:a wmav2 -b:a 192k wma.wma"), 2, 2'100},
      {"ac3.ac3", ffmpeg("-i ref.wav -c:a ac3 ac3.ac3"), 2, 1'100},
      {"video.mp4",
       ffmpeg("-f lavfi -i color=c=blue:s=64x48:r=10 -i ref.wav -shortest -c:v mpeg4 -c:a aac "
              "video.mp4"),
       2, 44},
      {"video.avi",
       ffmpeg("-f lavfi -i color=c=red:s=64x48:r=10 -i ref.wav -shortest -c:v mpeg4 -c:a ac3 "
              "video.avi"),
       2, 1'100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(runIn(*dir_, c.command)) << c.command;
    const sound::SoundSamples read = sound::readSound(dir_->file(c.name));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.channels, c.channels);
    // The search window is at least 1,500 frames and always 500 frames beyond maxLag (2,600 for
    // WMA), so the largest allowed lag can be found.
    const testing_support::Alignment alignment =
        testing_support::align(*mono_, sound::mixToMono(read), std::max(1'500, c.maxLag + 500));
    EXPECT_GT(alignment.correlation, 0.99);
    EXPECT_LE(std::abs(alignment.lag), c.maxLag);
    // Only ALAC gives an exact length; every other case must report its length as an estimate.
    EXPECT_TRUE(read.source.lengthIsEstimate || std::string(c.name) == "alac.m4a");
  }
  // Lossless in, the very samples out.
  EXPECT_EQ(sound::readSound(dir_->file("alac.m4a")).samples,
            sound::readSound(dir_->file("ref.wav")).samples);
}

}  // namespace

namespace {

TEST_F(EverydayFormats, APartIsTakenFromWhereItIsAsked) {
  ASSERT_TRUE(runIn(*dir_, "sox ref.wav part.flac"));
  ASSERT_TRUE(runIn(*dir_, "sox ref.wav part.mp3"));
  ASSERT_TRUE(runIn(*dir_, ffmpeg("-i ref.wav -c:a aac -b:a 128k part.m4a")));
  // Frames 22,050 to 66,150 of the mono reference cover 0.5 s to 1.5 s at 44,100 Hz.
  const std::vector<std::int16_t> middle(mono_->begin() + 22'050, mono_->begin() + 66'150);
  for (const char* name : {"ref.wav", "part.flac", "part.mp3", "part.m4a"}) {
    SCOPED_TRACE(name);
    const sound::SoundSamples part = sound::readSound(dir_->file(name), {.part = {0.5, 1.5}});
    ASSERT_EQ(part.error, "");
    // One second of two channels is 44,100 frames, or 88,200 samples.
    EXPECT_EQ(part.samples.size(), 2u * 44'100);
    const testing_support::Alignment alignment =
        testing_support::align(middle, sound::mixToMono(part));
    EXPECT_GT(alignment.correlation, 0.99);
    EXPECT_LE(std::abs(alignment.lag), 44);

    // Outside the sound: one line saying where it ends.
    const sound::SoundSamples late = sound::readSound(dir_->file(name), {.part = {2.5}});
    // A part starting at 2.5 s, past the two-second reference, is refused as a whole. Only the
    // prefix up to tenths is checked, so an end a few milliseconds past 2 s, as lossy padding may
    // give, still passes.
    EXPECT_EQ(late.error.rfind("the part asked for begins after the sound ends, at 0:02.0", 0), 0u)
        << late.error;
    // A part that starts inside the sound but ends past it is also refused, not shortened.
    const sound::SoundSamples longer = sound::readSound(dir_->file(name), {.part = {1, 2.5}});
    EXPECT_EQ(longer.error.rfind("the part asked for ends after the sound does, at 0:02.0", 0), 0u)
        << longer.error;
    EXPECT_TRUE(late.samples.empty());
    EXPECT_TRUE(longer.samples.empty());
  }
}

}  // namespace
