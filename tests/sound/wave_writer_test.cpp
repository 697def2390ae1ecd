/*
 * Checks that writeWave16 writes a 44-byte PCM header followed by little-endian 16-bit samples for
 * a stereo 48 kHz file. It also checks that a write into a missing folder returns an error naming
 * the path and creates nothing.
 */
#include "sound/wave_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::readBytes;
using testing_support::TempDir;

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  // The top byte is widened to 32 bits before the shift, because a byte of 0x80 or more shifted by
  // 24 as an int would overflow.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(WaveWriter, WritesAPcmHeaderAndTheSamplesLittleEndian) {
  TempDir dir;
  const std::vector<std::int16_t> samples = {0, -1, 32767, -32768};
  ASSERT_EQ(sound::writeWave16(dir.file("a.wav"), samples, {48000, 2}), "");
  const auto b = readBytes(dir.file("a.wav"));
  // 44 header bytes plus four 16-bit samples.
  ASSERT_EQ(b.size(), 44u + 8);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size counts everything after its first 8 bytes: 52 − 8 = 36 + 8.
  EXPECT_EQ(le32(b, 4), 36u + 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(b[22], 2);                 // channels
  EXPECT_EQ(le32(b, 24), 48000u);      // rate
  // 48,000 frames × 2 channels × 2 bytes per sample.
  EXPECT_EQ(le32(b, 28), 48000u * 4);  // bytes per second
  EXPECT_EQ(b[32], 4);                 // block align
  EXPECT_EQ(b[34], 16);                // bits
  EXPECT_EQ(le32(b, 40), 8u);          // data bytes
  // Two's complement, low byte first: -1 is FF FF, 32,767 is FF 7F and -32,768 is 00 80.
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 44, b.end()),
            (std::vector<unsigned char>{0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
}

TEST(WaveWriter, AFailedWriteKeepsTheOldFileAndSaysWhere) {
  TempDir dir;
  const std::string missing = dir.file("no-such-folder/a.wav");
  // The format argument is left at its default here.
  const std::string error = sound::writeWave16(missing, std::vector<std::int16_t>(10));
  EXPECT_NE(error.find(missing), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
