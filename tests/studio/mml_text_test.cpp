// The editor's reading of an MML text: where a problem is, when each line
// sounds, and the notes of any text for the piano roll.

#include "studio/mml_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "studio/timeline_notes.h"

namespace studio {
namespace {

TEST(MmlText, AProblemComesWithItsLineColumnAndWords) {
  const struct {
    const char* text;
    int line, column;
    const char* words;
  } cases[] = {
      {"9 O4C4\r\n9 O4X4\r\n", 2, 5, "unknown command 'X'"},
      {"9 O4C4\n\n# O4C4\n", 3, 1, "unknown channel letter '#'"},
      {"9O4C4\n", 1, 2, "a blank must follow the channel letter"},
  };
  for (const auto& c : cases) {
    const MmlLayout layout = layOutMml(c.text, 120, 0);
    ASSERT_FALSE(layout.ok) << c.text;
    EXPECT_EQ(layout.problem.line, c.line) << c.text;
    EXPECT_EQ(layout.problem.column, c.column) << c.text;
    EXPECT_EQ(layout.problem.what, c.words) << c.text;
  }
  // A problem of the whole text has no place.
  std::string endless = "9 ";
  for (int i = 0; i < 200; ++i) endless += "C1C1C1C1C1C1C1C1";
  const MmlLayout tooLong = layOutMml(endless, 75, 0);
  ASSERT_FALSE(tooLong.ok);
  EXPECT_EQ(tooLong.problem.line, 0);
  EXPECT_FALSE(tooLong.problem.what.empty());
  EXPECT_EQ(tooLong.problem.what.rfind("the text lasts", 0), 0u) << tooLong.problem.what;
}

TEST(MmlText, EachLineKnowsWhenItSoundsAndTheCursorFindsIt) {
  // At 120, a quarter note is half a second.
  const std::string text =
      "9 O4C4D4\r\n"  // line 1: 0 s
      "4 O4C2\r\n"    // line 2: 0 s
      "9 E4F4\r\n"    // line 3: 1 s
      "; a comment\r\n"
      "9 G4\r\n";  // line 5: 2 s
  const MmlLayout layout = layOutMml(text, 120, 0);
  ASSERT_TRUE(layout.ok) << layout.problem.what;
  EXPECT_DOUBLE_EQ(lineStart(layout, 1), 0.0);
  EXPECT_DOUBLE_EQ(lineStart(layout, 3), 1.0);
  EXPECT_DOUBLE_EQ(lineStart(layout, 5), 2.0);
  EXPECT_LT(lineStart(layout, 4), 0) << "a comment plays nothing";
  EXPECT_EQ(linesPlayingAt(layout, 0.2), (std::vector<int>{2, 1}));  // channel 4, then 9
  EXPECT_EQ(linesPlayingAt(layout, 1.2), (std::vector<int>{2, 3}));
  EXPECT_EQ(linesPlayingAt(layout, 2.5), (std::vector<int>{2, 5}));

  // The piano roll's notes: C4 and D4 on channel 9 at their pitch and time.
  const view::PianoRollNotes notes = notesOfTimeline(layout.timeline);
  ASSERT_EQ(notes.channels, 2);
  EXPECT_EQ(notes.letters[0], '4');
  EXPECT_EQ(notes.letters[1], '9');
  ASSERT_GE(notes.notes[1].size(), 2u);
  EXPECT_NEAR(notes.notes[1][0].note, 48.0, 0.1);  // C4
  EXPECT_NEAR(notes.notes[1][1].note, 50.0, 0.1);  // D4
  EXPECT_NEAR(notes.notes[1][1].start, 0.5, 1.0 / 60);
  EXPECT_NEAR(notes.seconds, 2.5, 1.0 / 60);
}

}  // namespace
}  // namespace studio
