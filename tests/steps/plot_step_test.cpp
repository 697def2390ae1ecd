// Runs both built tools with the picture options, as a user would: what they
// draw, where it goes, what they refuse, and what a failed write leaves.

#include "steps/plot_step.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"

namespace {

using testing_support::readBytes;
using testing_support::runTool;
using testing_support::TempDir;
using testing_support::writeBytes;
using Result = testing_support::ToolResult;

// One second of 1 kHz at half of full scale.
void writeTone(const TempDir& dir, const std::string& name) {
  testing_support::WaveSpec shape;
  for (int i = 0; i < 44100; ++i)
    shape.samples.push_back(
        static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 1000 * i / 44100.0)));
  writeBytes(dir.file(name), testing_support::buildWave(shape));
}

QSize pictureSize(const std::string& path) {
  // A missing or unreadable file gives a null QImage, whose size matches none of the sizes these
  // tests expect.
  return QImage(QString::fromStdString(path)).size();
}

// Holds a lock on a file the way another of our processes would.
class ForeignLock {
 public:
  // Opens the file read-only and takes an exclusive flock, waiting until it is granted; the lock
  // lasts until the destructor closes the descriptor.
  explicit ForeignLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~ForeignLock() { ::close(fd_); }
  // Copying is deleted so the descriptor is closed only once.
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

 private:
  int fd_;
};

TEST(TonalyxCliPlot, DrawsBesideTheTrackFileAndLeavesTheTrackFileAsItWas) {
  TempDir dir;
  writeTone(dir, "song.wav");
  // A run without --plot writes song.dat and no picture. Its bytes are kept to check that later
  // plotting runs leave them untouched.
  const Result plain = runTool(TONALYX_CLI, dir, {"--unit", "60", "song.wav"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const auto track = readBytes(dir.file("song.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("song.spectrogram.png")));

  // --plot draws song.spectrogram.png beside the input at the default 1,600 × 900 and prints only
  // the finishing line.
  const Result drawn = runTool(TONALYX_CLI, dir, {"--plot", "--unit", "60", "song.wav"});
  EXPECT_EQ(drawn.exitStatus, 0);
  EXPECT_EQ(drawn.out, "終了しました\n");
  EXPECT_EQ(drawn.err, "");
  EXPECT_EQ(readBytes(dir.file("song.dat")), track);
  EXPECT_EQ(pictureSize(dir.file("song.spectrogram.png")), QSize(1600, 900));

  // -q silences both stdout and stderr. --plot=name picks the file and --plot-size sets its size,
  // here in the option=value form.
  const Result named = runTool(
      TONALYX_CLI, dir, {"-q", "--unit=60", "--plot=small.png", "--plot-size=800x450", "song.wav"});
  EXPECT_EQ(named.exitStatus, 0);
  EXPECT_EQ(named.out + named.err, "");
  EXPECT_EQ(pictureSize(dir.file("small.png")), QSize(800, 450));
  EXPECT_EQ(readBytes(dir.file("song.dat")), track);
}

TEST(ScorvaneCliPlot, DrawsBesideTheTextAndLeavesTheTextAsItWas) {
  TempDir dir;
  writeTone(dir, "song.wav");
  // song.dat is made first by the other tool and then turned into song.txt, whose bytes are kept
  // for comparison.
  ASSERT_EQ(runTool(TONALYX_CLI, dir, {"--no-stagger", "song.wav"}).exitStatus, 0);
  ASSERT_EQ(runTool(SCORVANE_CLI, dir, {"song.dat"}).exitStatus, 0);
  const auto text = readBytes(dir.file("song.txt"));

  // Drawing from the track file writes song.pianoroll.png and leaves song.txt as it was.
  const Result drawn = runTool(SCORVANE_CLI, dir, {"--plot", "song.dat"});
  EXPECT_EQ(drawn.exitStatus, 0);
  EXPECT_EQ(drawn.out, "終了しました\n");
  EXPECT_EQ(drawn.err, "");
  EXPECT_EQ(readBytes(dir.file("song.txt")), text);
  EXPECT_EQ(pictureSize(dir.file("song.pianoroll.png")), QSize(1600, 900));

  // --plot-over takes its sound file as a separate argument, and the picture is redrawn over the
  // old one at the new size.
  const Result over =
      runTool(SCORVANE_CLI, dir, {"--plot-over", "song.wav", "--plot-size", "900x500", "song.dat"});
  EXPECT_EQ(over.exitStatus, 0) << over.err;
  EXPECT_EQ(pictureSize(dir.file("song.pianoroll.png")), QSize(900, 500));
  EXPECT_EQ(readBytes(dir.file("song.txt")), text);

  // A missing sound file for --plot-over fails with status 1, and the message names the file.
  const Result missing = runTool(SCORVANE_CLI, dir, {"--plot-over=gone.wav", "song.dat"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find("gone.wav"), std::string::npos) << missing.err;
}

TEST(TonalyxCliPlot, AnImitationDrawsTheSoundAndTheNotesItsTextPlays) {
  TempDir dir;
  writeTone(dir, "song.wav");
  // The imitation draws both pictures and writes no song.dat.
  const Result drawn =
      runTool(TONALYX_CLI, dir,
              {"--mml", "--imitate", "--source", "psg", "--plot-size", "800x450", "song.wav"});
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "");
  EXPECT_EQ(pictureSize(dir.file("song.spectrogram.png")), QSize(800, 450));
  EXPECT_EQ(pictureSize(dir.file("song.pianoroll.png")), QSize(800, 450));
  EXPECT_FALSE(std::filesystem::exists(dir.file("song.dat")));

  // The roll holds the text's notes: 1 kHz is B5 and a fifth of a semitone,
  // held over the second.
  view::PianoRollNotes roll;
  ASSERT_EQ(steps::notesOfText(dir.file("song.txt"), 120, 0, roll), "");
  EXPECT_EQ(roll.chip, "PSG");
  EXPECT_EQ(roll.channels, 3);
  // 440 / 2^(57/12) is the frequency of note 0 when note 57 is 440 Hz, so 1 kHz lands at 57 + 12
  // log2(1000/440) ≈ 71.2.
  const double toneNote = 12 * std::log2(1000 / (440 / std::pow(2, 57 / 12.0)));
  double heldAtTone = 0;
  // Takes the longest note, on any channel, within half a semitone of the tone; it must last more
  // than 0.8 of the one-second sound.
  for (int c = 0; c < roll.channels; ++c)
    for (const view::PlayedNote& note : roll.notes[static_cast<std::size_t>(c)])
      if (std::abs(note.note - toneNote) < 0.5)
        heldAtTone = std::max(heldAtTone, note.end - note.start);
  EXPECT_GT(heldAtTone, 0.8);
  EXPECT_NEAR(roll.seconds, 1.0, 0.1);

  // A WAV file is not MML text, so notesOfText returns an error.
  EXPECT_NE(steps::notesOfText(dir.file("song.wav"), 120, 0, roll), "") << "not MML";
}

TEST(PlotOptions, MalformedOnesAreUsageErrors) {
  TempDir dir;
  writeTone(dir, "song.wav");
  const struct {
    const char* tool;
    std::vector<std::string> args;
  } cases[] = {
      {TONALYX_CLI, {"--plot-size", "800", "song.wav"}},
      {TONALYX_CLI, {"--plot-size=800x", "song.wav"}},
      {TONALYX_CLI, {"--plot-size=x450", "song.wav"}},
      {TONALYX_CLI, {"--plot-size=100x100", "song.wav"}},
      {TONALYX_CLI, {"--plot-size=5000x900", "song.wav"}},
      {TONALYX_CLI, {"--plot-size=-800x450", "song.wav"}},
      {TONALYX_CLI, {"--plot-size=800X450", "song.wav"}},
      {TONALYX_CLI, {"song.wav", "--plot-size"}},
      {TONALYX_CLI, {"--plot=", "song.wav"}},
      {TONALYX_CLI, {"--plot-over", "song.wav", "song.wav"}},
      {SCORVANE_CLI, {"--plot-size", "wide", "song.dat"}},
      {SCORVANE_CLI, {"--plot-over=", "song.dat"}},
  };
  // Each malformed option must stop the tool with status 2, print usage to stderr and print
  // nothing to stdout.
  for (const auto& c : cases) {
    const Result result = runTool(c.tool, dir, c.args);
    EXPECT_EQ(result.exitStatus, 2) << c.args[0];
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // None of these runs got as far as writing a track file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("song.dat")));
  for (const char* tool : {TONALYX_CLI, SCORVANE_CLI}) {
    const Result help = runTool(tool, dir, {"--help"});
    // Both tools document the size option as WxH in --help, on stdout.
    EXPECT_NE(help.out.find("--plot-size WxH"), std::string::npos) << tool;
  }
}

TEST(PlotOptions, AFailedWriteKeepsTheOldPictureAndSaysWhy) {
  TempDir dir;
  writeTone(dir, "song.wav");
  writeBytes(dir.file("song.spectrogram.png"), {'o', 'l', 'd'});
  {
    // The block limits the lock to the failing run; the lock is released when lock goes out of
    // scope.
    const ForeignLock lock(dir.file("song.spectrogram.png"));
    const Result result = runTool(TONALYX_CLI, dir, {"--plot", "song.wav"});
    // While the picture is held under the lock, the tool must fail with status 1 and name the
    // picture.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("song.spectrogram.png"), std::string::npos) << result.err;
  }
  // The old three bytes survive the failed write.
  EXPECT_EQ(readBytes(dir.file("song.spectrogram.png")),
            (std::vector<unsigned char>{'o', 'l', 'd'}));

  // A folder that does not exist also gives status 1, and the message names the requested path.
  const Result nowhere = runTool(TONALYX_CLI, dir, {"--plot=no-such-folder/p.png", "song.wav"});
  EXPECT_EQ(nowhere.exitStatus, 1);
  EXPECT_NE(nowhere.err.find("no-such-folder/p.png"), std::string::npos) << nowhere.err;
  // Only the picture failed: the track file is there.
  EXPECT_TRUE(std::filesystem::exists(dir.file("song.dat")));
}

}  // namespace
