/*
 * Runs whole conversions through a Generator that reports to a RecordingSink, and checks the MML
 * text, the single message and the outcome of each. Tracks are written with TrackFixture into a
 * TempDir. The Conversion fixture's run clears the sink, calls runConversion and expects exactly
 * one message. convert builds on run: it demands the finished message without the exclamation
 * icon, then reads back the file named by lastOutputPath. The tests cover worked examples for each
 * chip, refused settings, load failures, output naming, and damaged or maximal tracks.
 */
#include "generator/conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "generator/messages.h"
#include "player/mml_reader.h"
#include "support/temp_dir.h"
#include "track/file_messages.h"
#include "track_fixture.h"

namespace generator {
namespace {

using testing_support::TempDir;
using testing_support::TrackFixture;

// Keeps every message the generator shows, in order and with its exclamation flag, so a test can
// count them and compare them.
class RecordingSink : public MessageSink {
 public:
  void showMessage(const std::string& text, bool exclamation) override {
    messages.emplace_back(text, exclamation);
  }
  std::vector<std::pair<std::string, bool>> messages;
};

// Amplitudes and tenths of a hertz that give the cells of the examples.
constexpr std::int32_t kA4 = 4400, kC5 = 5233;
constexpr std::int32_t kPsgLevel12 = 20000, kPsgLevel8 = 5000, kPsgLevel9 = 7000;
constexpr std::int32_t kSccLevel10 = 42000, kFmLevel10 = 10000;

class Conversion : public ::testing::Test {
 protected:
  // Starts from default controls and changes only the path, pointing it at a file inside the
  // temporary folder, so every other control keeps its default.
  GenerationControls controlsFor(const std::string& name) const {
    GenerationControls controls;
    controls.pathText = dir.file(name);
    return controls;
  }
  // Selects the three-channel PSG chip and turns pitch sorting off, which the hand-traced examples
  // below assume.
  GenerationControls psg(const std::string& name) const {
    GenerationControls controls = controlsFor(name);
    controls.chip = Chip::psg;
    controls.pitchSort = false;
    return controls;
  }

  // The conversion's one message and whether it carried the exclamation icon;
  // how it ended goes to `outcome`.
  std::pair<std::string, bool> run(const GenerationControls& controls) {
    sink.messages.clear();
    outcome = generator.runConversion(controls);
    // Expecting exactly one message catches a conversion that reports twice or not at all. In the
    // empty case an empty pair is returned, so the caller's comparison fails instead of reading an
    // element that is not there.
    EXPECT_EQ(sink.messages.size(), 1u);
    return sink.messages.empty() ? std::pair<std::string, bool>{} : sink.messages.front();
  }

  // Converts and returns the MML text, expecting success.
  std::string convert(const GenerationControls& controls) {
    const auto [message, exclamation] = run(controls);
    EXPECT_EQ(message, kFinished);
    EXPECT_EQ(outcome, ConversionOutcome::finished);
    EXPECT_FALSE(exclamation);
    // Reading the file through lastOutputPath, rather than a derived name, also checks that the
    // generator recorded where it wrote.
    const auto bytes = testing_support::readBytes(generator.lastOutputPath());
    return {bytes.begin(), bytes.end()};
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

  TempDir dir;
  RecordingSink sink;
  // Declared after sink because members are built in declaration order, so the sink already exists
  // when the generator takes it.
  Generator generator{sink};
  ConversionOutcome outcome = ConversionOutcome::finished;
};

TEST_F(Conversion, WritesTheTenLinePsgExample) {
  // Pair 0 sounds A4 at level 12 for frames 0 to 5 and is then silent. At tempo 120 those six
  // frames last 6+6+7+6+7+6 = 38 ticks and the other nine last 58. Each line then closes with R%3,
  // for a total of 96 + 3 = 99.
  TrackFixture(15)
      .hold(0, kPsgLevel12, kA4, 0, 6)
      .hold(0, 0, kA4, 6, 15)
      .hold(2, kPsgLevel8, kC5)
      .write(dir.file("song.dat"));
  EXPECT_EQ(convert(psg("song.dat")),
            "1 L%6\r\n2 L%6\r\n3 L%6\r\n\r\n"
            "1 V12O4A%38R%58\r\n2 R%96\r\n3 V8O5C%96\r\n"
            "1 R%3  ;TOTAL R%99\r\n2 R%3  ;TOTAL R%99\r\n3 R%3  ;TOTAL R%99\r\n");
  // The output sits beside the track, with .dat replaced by .txt.
  EXPECT_EQ(generator.lastOutputPath(), dir.file("song.txt"));
}

TEST_F(Conversion, WritesTheStaggeredSccExample) {
  TrackFixture fixture(15, 20, 0);
  for (int pair = 0; pair < 4; ++pair) fixture.hold(pair, kSccLevel10, kA4);
  fixture.write(dir.file("scc.dat"));
  GenerationControls controls = controlsFor("scc.dat");
  controls.chip = Chip::scc;
  controls.channels = 4;
  controls.unit = 20;
  controls.pitchSort = false;
  EXPECT_EQ(convert(controls),
            "4 @00L%5\r\n5 @00L%5R%1\r\n6 @00L%5R%3\r\n7 @00L%5\r\n\r\n"
            "4 V10O4A%72\r\n5 V10O4A%72\r\n6 V10O4A%72\r\n7 V10O4A%72\r\n"
            "4 R%6  ;TOTAL R%78\r\n5 R%5  ;TOTAL R%78\r\n"
            "6 R%3  ;TOTAL R%78\r\n7 R%6  ;TOTAL R%78\r\n");
}

TEST_F(Conversion, RestRunsHaveNoLimitAndNotesRestartPast255Ticks) {
  TrackFixture(60).hold(1, kPsgLevel9, kC5).write(dir.file("long.dat"));
  GenerationControls controls = psg("long.dat");
  controls.tempoText = "320";
  // At tempo 320 the four 15-frame lines last 255, 255, 256 and 256 ticks. A rest is written as a
  // single R%256. A held note past 255 ticks is written as C%239 followed by a C of the default
  // length 17, and 239 + 17 = 256. The closing 8 brings the total to 1022 + 8 = 1030. The volume
  // and octave are written only once.
  EXPECT_EQ(convert(controls),
            "1 L%17\r\n2 L%17\r\n3 L%17\r\n\r\n"
            "1 R%255\r\n2 V9O5C%255\r\n3 R%255\r\n"
            "1 R%255\r\n2 C%255\r\n3 R%255\r\n"
            "1 R%256\r\n2 C%239C\r\n3 R%256\r\n"
            "1 R%256\r\n2 C%239C\r\n3 R%256\r\n"
            "1 R%8  ;TOTAL R%1030\r\n2 R%8  ;TOTAL R%1030\r\n3 R%8  ;TOTAL R%1030\r\n");
}

TEST_F(Conversion, WritesTheFmDetuneExample) {
  // 905.8 Hz is note 69 and 128/256 above it, 908.3 Hz 140/256 above it.
  TrackFixture(2, 30)
      .voice(0, 0, kFmLevel10, 9058)
      .voice(1, 0, kFmLevel10, 9083)
      .write(dir.file("fm.dat"));
  GenerationControls controls = controlsFor("fm.dat");
  controls.detune = true;
  controls.unit = 30;
  controls.pitchSort = false;
  EXPECT_EQ(convert(controls),
            "9 @15Q0L%3\r\na @15Q0L%3\r\nb @15Q0L%3\r\nc @15Q0L%3\r\nd @15Q0L%3\r\n\r\n"
            "9 V10@\\128O5A@\\140AR%10\r\na R%16\r\nb R%16\r\nc R%16\r\nd R%16\r\n"
            "9 R%3  ;TOTAL R%19\r\na R%3  ;TOTAL R%19\r\nb R%3  ;TOTAL R%19\r\n"
            "c R%3  ;TOTAL R%19\r\nd R%3  ;TOTAL R%19\r\n");
}

TEST_F(Conversion, PitchSortKeepsEachChannelOnItsVoice) {
  // Two voices that trade places in the track every frame.
  TrackFixture fixture(15);
  for (int frame = 0; frame < 15; ++frame) {
    fixture.voice(frame, frame % 2, kPsgLevel12, kA4);
    fixture.voice(frame, 1 - frame % 2, kPsgLevel8, kC5);
  }
  fixture.write(dir.file("swap.dat"));
  GenerationControls controls = psg("swap.dat");
  controls.pitchSort = true;
  const std::string text = convert(controls);
  // With sorting on, A4 stays on channel 1 and C5 on channel 2 for the whole line instead of
  // alternating between them.
  EXPECT_NE(text.find("1 V12O4A%96\r\n2 V8O5C%96\r\n3 R%96\r\n"), std::string::npos) << text;
}

TEST_F(Conversion, SettingsChecksComeFirstWithTheExclamationIcon) {
  const struct {
    const char* tempo;
    const char* volume;
    const char* compensation;
    const char* name;
    const char* message;
  } cases[] = {
      {"74", "19", "-1", "missing.da", kTempoOutOfRange},
      {"120/126000", "19", "-1", "missing.da", kFineTempoOutOfRange},
      {"120", "19", "-1", "missing.da", kVolumeOutOfRange},
      {"120", "100", "192", "missing.da", kCompensationOutOfRange},
      {"120", "100", "0", "missing.da", kNotDatFile},
  };
  for (const auto& c : cases) {
    GenerationControls controls = controlsFor(c.name);
    controls.tempoText = c.tempo;
    controls.volumeText = c.volume;
    controls.compensationText = c.compensation;
    EXPECT_EQ(run(controls), std::make_pair(std::string(c.message), true)) << c.message;
    EXPECT_EQ(outcome, ConversionOutcome::refused) << c.message;
  }
}

TEST_F(Conversion, LoadFailuresEndTheConversionWithoutIconOrOutput) {
  // 63 zero bytes, too short to be read as a track.
  testing_support::writeBytes(dir.file("short.dat"), std::vector<unsigned char>(63, 0));
  // 60001 frames, one more than the 60000 that the longest-track test converts successfully.
  std::vector<unsigned char> huge(64 * 60001, 0);
  track::writeTrailer(huge.data(), 60001, {1, 15});
  testing_support::writeBytes(dir.file("huge.dat"), huge);
  TrackFixture(3, 30).write(dir.file("thirty.dat"));
  // Default controls keep pitch sorting on, and this track is refused for that with an outcome of
  // its own.
  TrackFixture(3, 15, 0).write(dir.file("staggered.dat"));
  const struct {
    const char* name;
    std::string message;
    ConversionOutcome outcome = ConversionOutcome::failed;
  } cases[] = {
      {"missing.dat", track::kFileNotFound},
      {"no/folder.dat", track::kCannotOpenFile},
      {"short.dat", kNoData},
      {"huge.dat", kDataTooLarge},
      {"thirty.dat", "発音単位が違います （1/30秒）"},
      {"staggered.dat", kPitchSortWithStagger, ConversionOutcome::staggeredPitchSort},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(controlsFor(c.name)), std::make_pair(c.message, false)) << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    const std::string name = c.name;
    // No case may leave a .txt beside its track, including the one whose folder does not exist.
    EXPECT_FALSE(exists(name.substr(0, name.size() - 4) + ".txt")) << c.name;
  }
  // No conversion here reached the writing step, so no output path was recorded.
  EXPECT_EQ(generator.lastOutputPath(), "");
}

TEST_F(Conversion, ReportsAnOutputThatCannotBeCreated) {
  TrackFixture(3).write(dir.file("song.dat"));
  // A directory where song.txt would go makes creating the output fail. The message then has no
  // icon, and the directory is left in place.
  std::filesystem::create_directory(dir.file("song.txt"));
  EXPECT_EQ(run(controlsFor("song.dat")),
            std::make_pair(std::string(track::kCannotCreateFile), false));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("song.txt")));
}

TEST_F(Conversion, NamesTheOutputAfterTheTrimmedPath) {
  TrackFixture(3).write(dir.file("Song.DAT"));
  testing_support::writeBytes(dir.file("Song.txt"), {'o', 'l', 'd'});
  GenerationControls controls = controlsFor("Song.DAT");
  // Trailing blanks and tabs must be trimmed before the name is derived. The last four characters
  // become .txt whatever their case, and an existing Song.txt is overwritten.
  controls.pathText += " \t ";
  const std::string text = convert(controls);
  EXPECT_EQ(generator.lastOutputPath(), dir.file("Song.txt"));
  EXPECT_EQ(text.substr(0, 10), "9 @15Q0L%6");  // the old file was replaced

  // A name without a dot still loses its last four characters, counted as whole characters rather
  // than bytes.
  TrackFixture(3).write(dir.file("曲名dat"));
  convert(controlsFor("曲名dat"));
  EXPECT_EQ(generator.lastOutputPath(), dir.file("曲.txt"));
  EXPECT_TRUE(exists("曲.txt"));

  // A failure keeps the path of the last file written.
  run(controlsFor("missing.dat"));
  EXPECT_EQ(generator.lastOutputPath(), dir.file("曲.txt"));
}

TEST_F(Conversion, KeepsTheValuesTheWindowShowsWhenItOpens) {
  // These are the values the generator holds before any run.
  EXPECT_EQ(generator.tempo(), 120);
  EXPECT_EQ(generator.volumePercent(), 100);
  EXPECT_EQ(generator.compensation(), 0);
  TrackFixture(3).write(dir.file("song.dat"));
  GenerationControls controls = controlsFor("song.dat");
  controls.tempoText = "150/150200";
  controls.volumeText = "80";
  controls.compensationText = "5";
  convert(controls);
  // A finished conversion leaves the settings it read. The tempo is the number before the slash,
  // not the fine tempo.
  EXPECT_EQ(generator.tempo(), 150);
  EXPECT_EQ(generator.volumePercent(), 80);
  EXPECT_EQ(generator.compensation(), 5);
}

TEST_F(Conversion, ConvertsADamagedTrackWithoutHarm) {
  // Extreme values that the analyser never writes, in every pair.
  const std::int32_t values[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 7,
                                 std::numeric_limits<std::int32_t>::max()};
  // Every pair of all 40 frames cycles through the six values, for amplitude and frequency with
  // different strides.
  TrackFixture fixture(40, 15, 1, false);
  for (int frame = 0; frame < 40; ++frame)
    for (int pair = 0; pair < 7; ++pair)
      fixture.voice(frame, pair, values[(frame + pair) % 6], values[(frame * 5 + pair * 3) % 6]);
  fixture.write(dir.file("damaged.dat"));
  // Six runs: each of the three chips, with detune off and on.
  for (const bool detune : {false, true}) {
    for (const int source : {0, 1, 2}) {
      GenerationControls controls = controlsFor("damaged.dat");
      controls.detune = detune;
      controls.chip = static_cast<Chip>(source);
      const std::string text = convert(controls);
      // Read back as the chip preview reads it: every command and value in
      // range, one stream per channel of the source, all of the same length.
      player::MmlSong song;
      // readMml returns an empty string when it accepts the text, and its error text otherwise.
      ASSERT_EQ(player::readMml(text, "damaged", song), "") << detune << ' ' << source;
      ASSERT_EQ(song.streams.size(), source == 0 ? 3u : 5u) << detune << ' ' << source;
      for (const player::MmlStream& stream : song.streams) {
        // The slot of every stream must belong to the chip that was converted.
        EXPECT_EQ(player::chipOfSlot(stream.slot), static_cast<player::Chip>(source));
        // Every channel must end on the same tick, so stagger and closing rests must level out
        // even for damaged input.
        EXPECT_EQ(stream.endTick, song.streams.front().endTick) << stream.slot;
        EXPECT_GT(stream.endTick, 0);
        for (const player::MmlEvent& event : stream.events) {
          EXPECT_GT(event.ticks, 0);
          EXPECT_LE(event.volume, 15);
          // An event may be detuned only when detune was asked for.
          EXPECT_TRUE(!event.detuned || detune);
        }
      }
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << detune << ' ' << source;
    }
  }
}

TEST_F(Conversion, ConvertsTheLongestTrackWithFiveChannelsAndDetune) {
  constexpr int kFrames = 60000;
  TrackFixture fixture(kFrames);
  // Six pairs per frame with levels and frequencies that change constantly, so nearly every frame
  // writes new commands.
  for (int frame = 0; frame < kFrames; ++frame)
    for (int pair = 0; pair < 6; ++pair)
      fixture.voice(frame, pair, 2000 + 9000 * ((frame + pair) % 7),
                    1100 + 700 * pair + 13 * ((frame * (pair + 3)) % 97));
  fixture.write(dir.file("long.dat"));
  GenerationControls controls = controlsFor("long.dat");
  controls.detune = true;
  const std::string text = convert(controls);

  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  // 5 opening lines, 1 blank line, 5 lines for each of the 12000 five-frame lines, and 5 closing
  // lines.
  EXPECT_EQ(lines, 5u + 1u + 5u * (kFrames / 5) + 5u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // 1/15 s at tempo 120 is 32 ticks every five frames, plus the closing 3.
  EXPECT_EQ(text.find("9 R%3  ;TOTAL R%384003\r\na R%3  ;TOTAL R%384003\r\n"
                      "b R%3  ;TOTAL R%384003\r\nc R%3  ;TOTAL R%384003\r\n"
                      "d R%3  ;TOTAL R%384003\r\n"),
            text.size() - 5 * 24)
      << text.substr(text.size() - 200);
}

}  // namespace
}  // namespace generator
