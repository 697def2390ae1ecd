// The length limits, end to end through the command-line tools: ten minutes
// of sound in mono and in stereo is analysed, one sample time more is refused,
// and a ten-minute sound at 1/60 s gives 36,001 records.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wave_builder.h"
#include "track/track_format.h"

namespace {

using testing_support::readBytes;
using testing_support::TempDir;

constexpr std::uint32_t kTenMinutes = 26'460'000;

// A 16-bit 44,100 Hz WAV of `sampleTimes` sample times: a second of 440 Hz at
// the start and silence after it. The silence is left as a hole in the file,
// so even the largest sound is written in an instant.
void writeLongWave(const std::string& path, std::uint16_t channels, std::uint32_t sampleTimes,
                   std::uint32_t extraBytes = 0, std::uint32_t rate = 44'100) {
  const std::uint32_t dataBytes = sampleTimes * channels * 2u + extraBytes;
  std::vector<unsigned char> head;
  testing_support::putTag(head, "RIFF");
  testing_support::putU32(head, 36 + dataBytes);
  testing_support::putTag(head, "WAVE");
  testing_support::putTag(head, "fmt ");
  testing_support::putU32(head, 16);
  testing_support::putU16(head, 1);
  testing_support::putU16(head, channels);
  testing_support::putU32(head, rate);
  testing_support::putU32(head, rate * channels * 2);
  testing_support::putU16(head, channels * 2u);
  testing_support::putU16(head, 16);
  testing_support::putTag(head, "data");
  testing_support::putU32(head, dataBytes);
  for (std::uint32_t k = 0; k < rate; ++k) {
    const auto s = static_cast<std::int16_t>(
        std::lround(10'000 * std::sin(2 * M_PI * 440 * k / static_cast<double>(rate))));
    for (int c = 0; c < channels; ++c) testing_support::putU16(head, static_cast<std::uint16_t>(s));
  }
  testing_support::writeBytes(path, head);
  std::filesystem::resize_file(path, 44 + std::uint64_t{dataBytes});
}

struct Outcome {
  int exitStatus;
  std::string err;
};

Outcome analyse(const TempDir& dir, const std::string& options, const std::string& wav) {
  const std::string errPath = dir.file("stderr.txt");
  const std::string command =
      std::string(TONALYX_CLI) + " --quiet " + options + " '" + wav + "' 2> '" + errPath + "'";
  const int status = std::system(command.c_str());
  const auto bytes = readBytes(errPath);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(bytes.begin(), bytes.end())};
}

TEST(Limits, TenMinutesOfMonoAt60GivesAllItsRecords) {
  TempDir dir;
  writeLongWave(dir.file("ten.wav"), 1, kTenMinutes);
  const Outcome outcome = analyse(dir, "--unit 60 --no-stagger", dir.file("ten.wav"));
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  const auto file = readBytes(dir.file("ten.dat"));
  ASSERT_EQ(file.size(), 36'001u * track::kRecordBytes);
  const track::TrackTrailer trailer = track::readTrailer(file.data(), 36'001);
  EXPECT_EQ(trailer.staggerOff, 1);
  EXPECT_EQ(trailer.storedUnit, 60);
  // The tone of the first second is found; the silence after it is silence.
  EXPECT_NEAR(track::readPair(file.data(), 30, 0).frequencyTenths, 4'400, 5);
  EXPECT_EQ(track::readPair(file.data(), 36'000, 0).amplitude, 0);
}

TEST(Limits, TenMinutesOfStereoIsTheLimitToo) {
  TempDir dir;
  // Three bytes short of a further sample time are ignored.
  writeLongWave(dir.file("stereo.wav"), 2, kTenMinutes, 3);
  const Outcome outcome = analyse(dir, "--no-optimise", dir.file("stereo.wav"));
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(std::filesystem::file_size(dir.file("stereo.dat")), 9'001u * track::kRecordBytes);
}

TEST(Limits, OneSampleTimeMoreIsRefused) {
  TempDir dir;
  writeLongWave(dir.file("mono.wav"), 1, kTenMinutes + 1);
  writeLongWave(dir.file("stereo.wav"), 2, kTenMinutes + 1);
  for (const char* name : {"mono", "stereo"}) {
    const Outcome outcome = analyse(dir, "", dir.file(std::string(name) + ".wav"));
    EXPECT_EQ(outcome.exitStatus, 1) << name;
    EXPECT_EQ(outcome.err, "音声データが長すぎます\n") << name;
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(name) + ".dat"))) << name;
  }
}

}  // namespace

namespace {

// A converted sound meets the same limit: at 22,050 Hz every frame becomes two.
TEST(Limits, AConvertedSoundOfTenMinutesIsTakenAndOneFrameMoreRefused) {
  TempDir dir;
  writeLongWave(dir.file("ten.wav"), 1, kTenMinutes / 2, 0, 22'050);
  Outcome outcome = analyse(dir, "--convert", dir.file("ten.wav"));
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("ten.dat")));

  writeLongWave(dir.file("more.wav"), 1, kTenMinutes / 2 + 1, 0, 22'050);
  outcome = analyse(dir, "--convert --keep-wav", dir.file("more.wav"));
  EXPECT_EQ(outcome.exitStatus, 1);
  // The analysis's message, then how to take a part of the sound.
  EXPECT_EQ(
      outcome.err,
      "音声データが長すぎます\nTake a part of at most ten minutes with --start TIME and --end "
      "TIME, for example --start 12:00 --end 22:00.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("more.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("more.44k.wav")));
}

}  // namespace
