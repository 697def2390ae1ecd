// The MML reader: every form the texts use, and every error with its place.

#include "player/mml_reader.h"

#include <gtest/gtest.h>

namespace player {
namespace {

// Any error message fails the calling test, and the song read so far is still returned.
MmlSong read(const std::string& text) {
  MmlSong song;
  EXPECT_EQ(readMml(text, "song.txt", song), "") << text;
  return song;
}

TEST(MmlReader, ReadsNotesWithTheirLengthsVolumesAndPrograms) {
  // A lone \r ends a line just as \n and \r\n do, and a later line with the same letter continues
  // stream 9. Q0L%3 makes the default length 3 ticks, so the A%10 that follows starts at tick 3
  // and the stream ends at 3 + 10 = 13.
  const MmlSong song = read(
      "9 @15Q0L%3 ; header\r\n"
      "\r\n"
      "  ; nothing but a comment\n"
      "9 v10@\\128o5a@\\-7A%10\rb @3 L8. C#4.. d-2 e+ R%5 V0 c4");
  ASSERT_EQ(song.streams.size(), 2u);
  const MmlStream& nine = song.streams[0];
  // Channel letter 9 is slot 8 and b is slot 10.
  EXPECT_EQ(nine.slot, 8);
  ASSERT_EQ(nine.events.size(), 2u);
  EXPECT_EQ(nine.events[0].note, 69);
  EXPECT_EQ(nine.events[0].ticks, 3);
  EXPECT_EQ(nine.events[0].volume, 10);
  EXPECT_EQ(nine.events[0].program, 15);
  EXPECT_TRUE(nine.events[0].detuned);
  EXPECT_EQ(nine.events[0].detune, 128);
  EXPECT_EQ(nine.events[1].detune, -7);
  EXPECT_EQ(nine.events[1].startTick, 3);
  EXPECT_EQ(nine.endTick, 13);

  const MmlStream& b = song.streams[1];
  EXPECT_EQ(b.slot, 10);
  ASSERT_EQ(b.events.size(), 5u);
  // A whole note is 192 ticks. C#4.. is 48 + 24 + 12 = 84, d-2 is 96, and e+ takes L8. = 24 + 12 =
  // 36. Sharps and flats move by one: C# and D- are both 49, and E+ is 53.
  const int notes[] = {49, 49, 53, -1, 48};
  const int ticks[] = {84, 96, 36, 5, 48};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(b.events[i].note, notes[i]) << i;
    EXPECT_EQ(b.events[i].ticks, ticks[i]) << i;
    EXPECT_EQ(b.events[i].program, 3) << i;
    EXPECT_FALSE(b.events[i].detuned);
  }
  EXPECT_EQ(b.events[4].volume, 0);
}

TEST(MmlReader, DefaultsHoldBeforeAnyCommand) {
  // An unset note is O4C (48), a quarter note (48 ticks) at volume 15.
  const MmlSong song = read("1 C\n4 C\n9 C\n1 @99 @\\0 D");
  ASSERT_EQ(song.streams.size(), 3u);
  for (const MmlStream& stream : song.streams) {
    EXPECT_EQ(stream.events[0].note, 48);
    EXPECT_EQ(stream.events[0].ticks, 48);
    EXPECT_EQ(stream.events[0].volume, 15);
    EXPECT_FALSE(stream.events[0].detuned);
  }
  // The default program is 0 on channel 4 and 15 on channel 9, and @99 on channel 1 reads without
  // error.
  EXPECT_EQ(song.streams[1].events[0].program, 0);
  EXPECT_EQ(song.streams[2].events[0].program, 15);
  EXPECT_TRUE(song.streams[0].events[1].detuned);  // @\0 is a detune in force
}

// Columns count from 1 and point at the offending character or at the start of the bad value.
// Every failure leaves song.streams empty.
TEST(MmlReader, EveryErrorNamesItsLineAndColumn) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 V12X", "song.txt:1:6: unknown command 'X'"},
      {"1 C\r\n\r\n1 V16", "song.txt:3:4: V value 16 is out of range 0..15"},
      {"1 O10", "song.txt:1:4: O value 10 is out of range 0..9"},
      {"1 Q9", "song.txt:1:4: Q value 9 is out of range 0..8"},
      {"1 V", "song.txt:1:4: number expected after 'V'"},
      {"1 L", "song.txt:1:4: length expected after 'L'"},
      {"1 C%", "song.txt:1:5: number expected after '%'"},
      {"1 C%0", "song.txt:1:5: length 0 is out of range 1..65535"},
      {"1 R%65536", "song.txt:1:5: length 65536 is out of range 1..65535"},
      {"1 C%99999999999999", "song.txt:1:5: length 1000000000 is out of range 1..65535"},
      {"1 C5", "song.txt:1:4: note value 5 does not divide 192"},
      {"1 L0", "song.txt:1:4: note value 0 does not divide 192"},
      {"1 C%4.", "song.txt:1:6: a dot may follow a note value only"},
      {"1 C.", "song.txt:1:4: a dot may follow a note value only"},
      {"1 C64..", "song.txt:1:6: this dot's half is not a whole tick"},
      {"1 O0C-", "song.txt:1:5: note number -1 is out of range 0..119"},
      {"1 O9B+", "song.txt:1:5: note number 120 is out of range 0..119"},
      {"9 @0", "song.txt:1:4: instrument 0 is out of range 1..15"},
      {"a @16", "song.txt:1:4: instrument 16 is out of range 1..15"},
      {"4 @32", "song.txt:1:4: waveform 32 is out of range 0..31"},
      {"1 @", "song.txt:1:4: number expected after '@'"},
      {"1 @\\", "song.txt:1:5: number expected after '@\\'"},
      {"1 @\\-40000", "song.txt:1:5: detune -40000 is out of range -32768..32767"},
      {"x C", "song.txt:1:1: unknown channel letter 'x'"},
      {"1C", "song.txt:1:2: a blank must follow the channel letter"},
      {" 1 C", "song.txt:1:1: unknown channel letter ' '"},
      {"1\tV1\tX", "song.txt:1:6: unknown command 'X'"},
      {"1 V 1", "song.txt:1:4: number expected after 'V'"},
      {"1 C\r2 C\n3 C\r\n4 C ; fine\r\n5 ?", "song.txt:5:3: unknown command '?'"},
  };
  for (const auto& c : cases) {
    MmlSong song;
    EXPECT_EQ(readMml(c.text, "song.txt", song), c.message) << c.text;
    EXPECT_TRUE(song.streams.empty());
  }
}

}  // namespace
}  // namespace player
