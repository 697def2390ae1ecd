// tonalyx-cli --convert on the recordings people have, made at test time by
// ffmpeg and sox: a phone's M4A the whole road to MML text, folders by the
// names of what FFmpeg reads, and a part of a recording longer than ten
// minutes taken with --start and --end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/made_sound.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ffmpeg;
using testing_support::runIn;
using testing_support::TempDir;
using Result = testing_support::ToolResult;

Result tonalyx(const TempDir& dir, const std::vector<std::string>& args) {
  return testing_support::runTool(TONALYX_CLI, dir, args);
}

constexpr char kTooLongAdvice[] =
    "音声データが長すぎます\n"
    "Take a part of at most ten minutes with --start TIME and --end TIME, for example "
    "--start 12:00 --end 22:00.\n";

TEST(Recordings, APhonesM4aGoesTheWholeRoadNamedAsAnyOtherFile) {
  TempDir dir;
  ASSERT_TRUE(testing_support::makeReference(dir, "ref.wav"));
  ASSERT_TRUE(runIn(dir, ffmpeg("-i ref.wav -c:a aac -movflags +faststart talk.m4a")));
  Result result = tonalyx(dir, {"--convert", "--keep-wav", "--mml", "talk.m4a"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "終了しました\n");
  for (const char* name : {"talk.dat", "talk.txt", "talk.44k.wav"})
    EXPECT_TRUE(fs::exists(dir.file(name))) << name;

  // Without --convert, an M4A under a WAV's name is said to be what it is.
  ASSERT_TRUE(runIn(dir, "cp talk.m4a phone.wav"));
  result = tonalyx(dir, {"phone.wav"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "このファイルは扱えません\nThis file is QuickTime / MOV, AAC (Advanced Audio Coding), "
            "44100 Hz, 2 channels, 0:02.000; tonalyx-cli --convert reads it.\n");

  // Cut part-way, as an interrupted copy leaves it: one line, nothing written.
  auto bytes = testing_support::readBytes(dir.file("talk.m4a"));
  bytes.resize(bytes.size() / 2);
  testing_support::writeBytes(dir.file("cut.m4a"), bytes);
  result = tonalyx(dir, {"--convert", "--mml", "cut.m4a"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err.rfind("the sound file is damaged at 0:0", 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(dir.file("cut.dat")));
}

TEST(Recordings, AFolderTakesTheNamesOfWhatFfmpegReads) {
  TempDir dir;
  ASSERT_TRUE(testing_support::makeReference(dir, "ref.wav", 1));
  fs::create_directories(dir.path() / "in" / "sub");
  ASSERT_TRUE(runIn(dir, ffmpeg("-i ref.wav -c:a aac in/a.m4a")));
  ASSERT_TRUE(runIn(dir, "sox ref.wav in/b.mp3"));
  ASSERT_TRUE(runIn(dir, ffmpeg("-f lavfi -i color=s=32x32:r=5 -i ref.wav -shortest -c:v mpeg4 "
                                "-c:a aac in/c.mp4")));
  ASSERT_TRUE(runIn(dir, ffmpeg("-i ref.wav -c:a libopus in/sub/d.webm")));
  ASSERT_TRUE(runIn(dir, "cp ref.wav in/e.44k.wav"));
  ASSERT_TRUE(runIn(dir, ffmpeg("-f lavfi -i color=s=32x32:r=5 -t 1 -c:v mpeg4 in/silent.mp4")));
  testing_support::writeBytes(dir.file("in/notes.txt"), {'h', 'i', '\n'});
  // A video without sound, a text and a kept conversion are not sound files.
  const Result result = tonalyx(dir, {"--convert", "--recursive", "in"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "in/a.m4a: 終了しました\nin/b.mp3: 終了しました\nin/c.mp4: 終了しました\n"
            "in/sub/d.webm: 終了しました\n4 done, 0 failed\n");
  EXPECT_EQ(result.err, "");
  // Given by name, the video without sound says why it is refused.
  const Result silent = tonalyx(dir, {"--convert", "in/silent.mp4"});
  EXPECT_EQ(silent.exitStatus, 1);
  EXPECT_EQ(silent.err, "cannot read this sound file: it holds no sound\n");
}

// Twelve minutes at 8 kHz, 300 Hz but for 1,000 Hz from 6:00 to 6:30.
class LongRecording : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_TRUE(
        runIn(*dir_, ffmpeg("-f lavfi -i \"aevalsrc=0.4*sin(2*PI*if(between(t\\,360\\,390)"
                            "\\,1000\\,300)*t):s=8000:d=720\" -c:a aac -b:a 24k long.m4a")));
  }
  static void TearDownTestSuite() { delete dir_; }
  static TempDir* dir_;
};
TempDir* LongRecording::dir_ = nullptr;

TEST_F(LongRecording, IsRefusedWithTheOptionsNamedAndAPartOfItIsTaken) {
  Result result = tonalyx(*dir_, {"--convert", "long.m4a"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, kTooLongAdvice);

  result = tonalyx(*dir_, {"--convert", "--summary", "--start", "6:05", "--end", "385",
                           "--keep-wav", "long.m4a"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("frames: 301 at 1/15 s"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\n    0           1000.0 Hz"), std::string::npos) << result.out;

  // With --mml and the pictures, drawn over the part; the limit applies to the part.
  result = tonalyx(
      *dir_, {"--convert", "--mml", "--plot", "--start", "1:00", "--end", "1:30", "long.m4a"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  for (const char* name : {"long.txt", "long.spectrogram.png", "long.pianoroll.png"})
    EXPECT_TRUE(fs::exists(dir_->file(name))) << name;
  result = tonalyx(*dir_, {"--convert", "--mml", "--start", "0:30", "--end", "11:00", "long.m4a"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, kTooLongAdvice);
}

TEST_F(LongRecording, TimesOutsideTheSoundOrMalformedAreOneLine) {
  const struct {
    std::vector<std::string> args;
    int exitStatus;
    std::string firstLine;
  } cases[] = {
      {{"--start", "12:30"}, 1, "the part asked for begins after the sound ends, at 12:00.0"},
      {{"--start", "11:50", "--end", "12:30"},
       1,
       "the part asked for ends after the sound does, at 12:00.0"},
      {{"--start", "6:5"},
       2,
       "tonalyx-cli: --start must be a time such as 90, 1:30, 1:30.250 or 1:02:30, not '6:5'"},
      {{"--end", "-1"}, 2, "tonalyx-cli: --end must be a time such as"},
      {{"--start", "2:00", "--end", "1:00"}, 2, "tonalyx-cli: --end must come after --start"},
      {{"--end", "0"}, 2, "tonalyx-cli: --end must be later than 0"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("long.m4a");
    const Result result = tonalyx(*dir_, args);
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.err.rfind(c.firstLine, 0), 0u) << result.err;
    if (c.exitStatus == 1) {
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    }
  }
  const Result withoutConvert = tonalyx(*dir_, {"--start", "1:00", "long.m4a"});
  EXPECT_EQ(withoutConvert.exitStatus, 2);
  EXPECT_EQ(withoutConvert.err.rfind("tonalyx-cli: --start needs --convert\n", 0), 0u);
}

}  // namespace
