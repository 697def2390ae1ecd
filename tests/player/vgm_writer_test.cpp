// The VGM log, decoded back into registers per sixtieth: the generator's
// worked examples, re-keying, the header and the closing writes.

#include "player/vgm_writer.h"

#include <gtest/gtest.h>

#include "player_fixture.h"
#include "vgm_reader.h"

namespace player {
namespace {

using testing_support::readVgm;
using testing_support::timelineOf;
using testing_support::VgmLog;

// Decodes the whole round trip: the text becomes a timeline, the timeline becomes VGM bytes titled
// "song", and the bytes are read back into registers. readVgm throws std::runtime_error on a bad
// tag, a bad length, an unknown command, a missing GD3 block or a wait that is not whole
// sixtieths, so any of these fails the test.
VgmLog logOf(const std::string& text, const WaveformSet& waves = {}) {
  return readVgm(vgmBytes(timelineOf(text), waves, "song"));
}

TEST(VgmWriter, TheTenLinePsgExample) {
  const VgmLog log = logOf(
      "1 L%6\r\n2 L%6\r\n3 L%6\r\n\r\n"
      "1 V12O4A%38R%58\r\n2 R%96\r\n3 V8O5C%96\r\n"
      "1 R%3  ;TOTAL R%99\r\n2 R%3  ;TOTAL R%99\r\n3 R%3  ;TOTAL R%99\r\n");
  EXPECT_EQ(log.version, 0x171u);
  EXPECT_EQ(log.psgClock, 1'789'773u);
  // Only PSG channels are played here, so the SCC and FM clock fields stay zero.
  EXPECT_EQ(log.sccClock, 0u);
  EXPECT_EQ(log.fmClock, 0u);
  EXPECT_EQ(log.trackName, "song");
  ASSERT_EQ(log.sixtieths.size(), 62u);  // S(99) at tempo 120
  // Each entry of sixtieths is one 735-sample wait, a sixtieth of a second at 44,100 Hz, so the
  // header's sample count must be 62 × 735 = 45,570.
  EXPECT_EQ(log.totalSamples, 62u * 735u);
  EXPECT_EQ(log.initial.psg[7], 0xB8);
  for (int s = 0; s < 62; ++s) {
    const auto& r = log.sixtieths[s].psg;
    // Registers 0 and 1 hold channel A's period, low byte first. The period stays 254 even after
    // the note ends at sixtieth 24, because only the volume in register 8 drops to 0.
    EXPECT_EQ(r[0] | r[1] << 8, 254) << s;
    EXPECT_EQ(r[8], s < 24 ? 12 : 0) << s;
    EXPECT_EQ(r[9], 0) << s;
    EXPECT_EQ(r[10], s < 60 ? 8 : 0) << s;
    // Channel C's period is checked only while it sounds, up to sixtieth 60.
    if (s < 60) {
      EXPECT_EQ(r[4] | r[5] << 8, 214) << s;
    }
  }
}

TEST(VgmWriter, TheStaggeredSccExample) {
  const VgmLog log = logOf(
      "4 @00L%5\r\n5 @00L%5R%1\r\n6 @00L%5R%3\r\n7 @00L%5\r\n\r\n"
      "4 V10O4A%72\r\n5 V10O4A%72\r\n6 V10O4A%72\r\n7 V10O4A%72\r\n"
      "4 R%6  ;TOTAL R%78\r\n5 R%5  ;TOTAL R%78\r\n"
      "6 R%3  ;TOTAL R%78\r\n7 R%6  ;TOTAL R%78\r\n");
  EXPECT_EQ(log.sccClock, 1'789'773u);
  EXPECT_EQ(log.psgClock, 0u);
  ASSERT_EQ(log.sixtieths.size(), 49u);
  EXPECT_EQ(log.initial.scc[3][0], 0x1F);
  const Waveform sine = builtInWaveform();
  // Port 0 holds one 32-byte table per channel at 0x20 × channel, read as signed bytes, so channel
  // 2's sample 5 sits at 0x45.
  for (int j = 0; j < 32; ++j)
    for (int channel = 0; channel < 4; ++channel)
      EXPECT_EQ(static_cast<std::int8_t>(log.initial.scc[0][0x20 * channel + j]), sine[j]);
  // Channel 2 starts a sixtieth late, channel 3 two.
  const int from[] = {0, 1, 2, 0}, to[] = {45, 46, 47, 45};
  for (int s = 0; s < 49; ++s)
    for (int c = 0; c < 4; ++c) {
      // Port 2 register c is channel c's volume. For example, channel 1 reads 10 from sixtieth 1
      // up to but not including 46, and 0 outside that range.
      EXPECT_EQ(log.sixtieths[s].scc[2][c], s >= from[c] && s < to[c] ? 10 : 0) << s << ' ' << c;
      if (s >= from[c]) {
        // Port 1 holds each channel's period in two bytes, low byte first, at 2c and 2c + 1; it
        // must stay 253 from the channel's start onward.
        EXPECT_EQ(log.sixtieths[s].scc[1][2 * c] | log.sixtieths[s].scc[1][2 * c + 1] << 8, 253);
      }
    }
  for (int c = 0; c < 5; ++c) EXPECT_EQ(log.closing.scc[2][c], 0);
}

TEST(VgmWriter, TheFmDetuneExampleKeysEachNoteAgain) {
  const VgmLog log = logOf(
      "9 @15Q0L%3\r\na @15Q0L%3\r\nb @15Q0L%3\r\nc @15Q0L%3\r\nd @15Q0L%3\r\n\r\n"
      "9 V10@\\128O5A@\\140AR%10\r\na R%16\r\nb R%16\r\nc R%16\r\nd R%16\r\n"
      "9 R%3  ;TOTAL R%19\r\na R%3  ;TOTAL R%19\r\nb R%3  ;TOTAL R%19\r\n"
      "c R%3  ;TOTAL R%19\r\nd R%3  ;TOTAL R%19\r\n");
  EXPECT_EQ(log.fmClock, 3'579'545u);
  ASSERT_EQ(log.sixtieths.size(), 12u);  // S(19) at tempo 120
  // The high nibble of registers 0x30 to 0x34 carries instrument 15 for each of the five channels
  // before any wait.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(log.initial.fm[0x30 + c] >> 4, 15);
  for (int s = 0; s < 4; ++s) {
    const auto& r = log.sixtieths[s].fm;
    // 299 is the F-number: its low eight bits (43) go to 0x10, and its ninth bit goes to bit 0 of
    // 0x20.
    EXPECT_EQ(r[0x10], 299 & 0xFF);
    EXPECT_EQ(r[0x20], 0x10 | 5 << 1 | 1) << s;  // key on, block 5, F-number bit 8
    EXPECT_EQ(r[0x30], 0xF5);                    // instrument 15, volume 15 - 10
  }
  // The second note has the same registers, so only the key-off/key-on pair shows it.
  const std::vector<std::pair<int, int>> rekey = {{0x20, 5 << 1 | 1}, {0x20, 0x10 | 5 << 1 | 1}};
  // fmWrites[k] holds the FM writes made just before the wait that opens sixtieth k. So the second
  // note begins at sixtieth 2 with exactly one key-off write and one key-on write.
  EXPECT_EQ(log.fmWrites[2], rekey);
  EXPECT_TRUE(log.fmWrites[1].empty());
  // By sixtieth 4 the note is keyed off: bit 0x10 of register 0x20 is clear.
  EXPECT_EQ(log.sixtieths[4].fm[0x20] & 0x10, 0);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(log.closing.fm[0x20 + c] & 0x10, 0);
}

TEST(VgmWriter, SharedSccTableAndLongWaitsAndUtf8Names) {
  WaveformSet waves(3);
  for (int j = 0; j < 32; ++j) {
    // Table 1 rises by 4 per sample and table 2 falls by 4, so sample 5 reads 20 in table 1 and
    // -20 in table 2.
    waves[1][j] = static_cast<std::int8_t>(j * 4);
    waves[2][j] = static_cast<std::int8_t>(-j * 4);
  }
  // Channel 5 alone owns the shared table; 200 sixtieths of rest need several waits.
  const VgmLog alone = logOf("8 @2 C%4 R%400 C%4", waves);
  // The long rest still decodes into one entry per sixtieth, 255 in all.
  EXPECT_EQ(alone.sixtieths.size(), size_t{255});  // S(408)
  // Offset 0x60 is the fourth 32-byte table. Played alone, channel 5 leaves table 2 there, so
  // sample 5 reads -20.
  EXPECT_EQ(static_cast<std::int8_t>(alone.initial.scc[0][0x60 + 5]), -20);
  const VgmLog shared = logOf("7 @1 C\n8 @2 C", waves);
  // When channel 4 plays as well, table 1 holds that slot instead, reading 20 at sample 5.
  EXPECT_EQ(static_cast<std::int8_t>(shared.initial.scc[0][0x60 + 5]), 20);

  const std::string bytes = vgmBytes(timelineOf("1 C"), {}, "曲");
  const std::size_t gd3 = 0x14 + testing_support::load32(bytes, 0x14);
  // The GD3 block has a 12-byte header (tag, version, length), so its first string starts at gd3 +
  // 12. 曲 is U+66F2, written in UTF-16 little-endian as F2 66 and ended by a zero pair.
  EXPECT_EQ(bytes.substr(gd3 + 12, 4), std::string("\xf2\x66\0\0", 4));
}

}  // namespace
}  // namespace player
