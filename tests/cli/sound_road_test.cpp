// tonalyx-cli beyond one WAV file: --convert on every kind of sound file,
// batches of files and folders, and --mml, the whole road to MML text, which
// must give exactly what the two tools give one after the other.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/sound_fixture.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::canWrite;
using testing_support::readBytes;
using testing_support::SoundSpec;
using testing_support::TempDir;
using testing_support::writeBytes;
using testing_support::writeSound;
using Result = testing_support::ToolResult;

Result tonalyx(const TempDir& dir, const std::vector<std::string>& args) {
  return testing_support::runTool(TONALYX_CLI, dir, args);
}

Result scorvane(const TempDir& dir, const std::vector<std::string>& args) {
  return testing_support::runTool(SCORVANE_CLI, dir, args);
}

// Every file in the folder but the tool runner's two logs.
std::vector<std::string> filesIn(const TempDir& dir, const std::string& sub = "") {
  // `sub` narrows the walk to one subfolder. Names stay relative to the temp folder, so expected
  // lists read like "in/a.dat".
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path() / sub)) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    if (entry.is_regular_file() && name != "stdout.log" && name != "stderr.log")
      names.push_back(name);
  }
  // Sorting makes the list independent of the order the directory iterator yields entries in.
  std::sort(names.begin(), names.end());
  return names;
}

// Voice 0's median frequency from the --summary table.
double firstVoiceFrequency(const std::string& summary) {
  // The row marker is a newline, four spaces, "0" and two spaces. `std::stod` then reads the
  // number that follows and stops at the first character that cannot belong to it.
  const std::string row = "\n    0  ";
  const auto at = summary.find(row);
  // Returns -1 when voice 0's row or any " Hz" after it is absent, so a missing table fails the 1
  // kHz check instead of throwing.
  if (at == std::string::npos || summary.find(" Hz", at) == std::string::npos) return -1;
  return std::stod(summary.substr(at + row.size()));
}

// A 44,100 Hz 16-bit WAV the analyser takes as it is.
void writePlainWave(const TempDir& dir, const std::string& name, double seconds = 1,
                    int channels = 1) {
  testing_support::WaveSpec wave;
  wave.channels = static_cast<std::uint16_t>(channels);
  // Samples are interleaved, so the count is frames times channels: two seconds of stereo gives
  // 176,400 values.
  for (int i = 0; i < static_cast<int>(seconds * 44'100) * channels; ++i)
    wave.samples.push_back(
        static_cast<std::int16_t>(9'000 * std::sin(0.11 * i) + 4'000 * std::sin(0.031 * i)));
  writeBytes(dir.file(name), testing_support::buildWave(wave));
}

// Covers sample rates, sample formats and channel counts the analyser refuses without `--convert`;
// each must still find the 1 kHz tone.
TEST(ConvertOption, EveryKindOfSoundFileIsAnalysedWithItsToneInPlace) {
  const struct {
    const char* name;
    SoundSpec spec;
  } cases[] = {
      {"a.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48'000, 2}},
      {"b.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22'050, 1}},
      {"c.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 96'000, 1}},
      {"d.wav", {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44'100, 6}},
      {"e.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48'000, 2}},
      {"f.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44'100, 2}},
      {"g.mp3", {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 48'000, 1}},
  };
  TempDir dir;
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    c.spec.harmonicChannels = false;  // 1 kHz on every channel
    // Formats the linked libsndfile cannot write are skipped with a note, so the test does not
    // fail on a smaller build.
    if (!canWrite(c.spec)) {
      std::printf("this libsndfile does not write %s; not tested\n", c.name);
      continue;
    }
    ASSERT_TRUE(writeSound(dir.file(c.name), c.spec));
    const Result result = tonalyx(dir, {"--convert", "--summary", c.name});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("終了しました\n", 0), 0u);
    // The estimator resolves to a tenth of a hertz; the resampling keeps the
    // tone where it was.
    EXPECT_NEAR(firstVoiceFrequency(result.out), 1'000.0, 0.5) << result.out;
    // The track file takes the sound file's name with its extension replaced by `.dat`.
    const std::string track = fs::path(c.name).replace_extension(".dat").string();
    // The minimum is 16 × 64 = 1,024 bytes, 64 being one frame of sixteen 4-byte words as built in
    // the scorvane-render test.
    EXPECT_GE(readBytes(dir.file(track)).size(), 16u * 64) << track;
  }
}

// The analysis of a converted sound is that of a WAV holding the converted
// samples, which --keep-wav writes; and a WAV the analyser already takes is
// passed through, so --convert changes nothing for it.
TEST(ConvertOption, TheTrackIsThatOfTheKeptWaveAndAPlainWaveIsPassedThrough) {
  TempDir dir;
  ASSERT_TRUE(writeSound(dir.file("talk.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48'000, 2}));
  // Only the kept `.44k.wav` and the track may be added: the conversion leaves no other file
  // behind.
  Result result = tonalyx(dir, {"--convert", "--keep-wav", "--unit", "30", "talk.flac"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"talk.44k.wav", "talk.dat", "talk.flac"}));
  ASSERT_EQ(tonalyx(dir, {"--unit", "30", "talk.44k.wav"}).exitStatus, 0);
  // Analysing the kept WAV on its own must give exactly the converted run's track.
  EXPECT_EQ(readBytes(dir.file("talk.44k.dat")), readBytes(dir.file("talk.dat")));

  writePlainWave(dir, "plain.wav", 2, 2);
  ASSERT_EQ(tonalyx(dir, {"plain.wav"}).exitStatus, 0);
  const auto withoutConvert = readBytes(dir.file("plain.dat"));
  fs::remove(dir.file("plain.dat"));
  // `plain.wav` is already 44,100 Hz 16-bit, so `--convert` must neither change its track nor
  // write a `.44k.wav`.
  result = tonalyx(dir, {"--convert", "--keep-wav", "plain.wav"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(dir.file("plain.dat")), withoutConvert);
  EXPECT_FALSE(fs::exists(dir.file("plain.44k.wav")));  // nothing was converted

  // The output name replaces the extension, wherever dots are.
  fs::create_directory(dir.file("a.b"));
  // The file has no extension but sits in a folder with a dot in its name. Cutting at the last dot
  // of the whole path would give `a.dat`.
  ASSERT_TRUE(writeSound(dir.file("a.b/talk"), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22'050, 1}));
  ASSERT_EQ(tonalyx(dir, {"--convert", "a.b/talk"}).exitStatus, 0);
  EXPECT_TRUE(fs::exists(dir.file("a.b/talk.dat")));
}

TEST(ConvertOption, UnreadableAndCutFilesGetOneLineAndLeaveNothing) {
  TempDir dir;
  writeBytes(dir.file("text.wav"), {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd', '\n'});
  // The FLAC is cut to half its bytes, so its header promises more samples than the file holds.
  ASSERT_TRUE(
      writeSound(dir.file("whole.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48'000, 2, 2}));
  auto bytes = readBytes(dir.file("whole.flac"));
  bytes.resize(bytes.size() / 2);
  writeBytes(dir.file("cut.flac"), bytes);
  fs::remove(dir.file("whole.flac"));
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"text.wav", "cannot read this sound file: Format not recognised.\n"},
      {"cut.flac", "the sound file ends early: "},
  };
  // With `--keep-wav` and `--mml` set, each failure must still leave no kept WAV, track or text.
  for (const auto& c : cases) {
    const Result result = tonalyx(dir, {"--convert", "--keep-wav", "--mml", c.name});
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    // Exactly one line on standard error, however many steps were requested.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Only the two inputs remain: `whole.flac` was removed on purpose, and the failures added
  // nothing.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"cut.flac", "text.wav"}));
}

TEST(ConvertOption, WithoutItARefusedFileIsDescribedOnASecondLine) {
  TempDir dir;
  ASSERT_TRUE(writeSound(dir.file("a.wav"), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48'000, 2}));
  // The 48 kHz stereo file is refused without `--convert`, and the second line describes the file
  // and names the option that reads it.
  const Result result = tonalyx(dir, {"a.wav"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "４４１００Ｈｚではありません\n"
            "This file is WAV (Microsoft), Signed 16 bit PCM, 48000 Hz, 2 channels, 0:01.000; "
            "tonalyx-cli --convert reads it.\n");
  // A text file gets today's message alone.
  writeBytes(dir.file("text.wav"), std::vector<unsigned char>(100, 'x'));
  // A file that is not a sound at all gets only the first line, with no description.
  EXPECT_EQ(tonalyx(dir, {"text.wav"}).err, "このファイルは扱えません\n");
}

TEST(Batch, EveryFileIsTriedAndTheBadOneNamed) {
  TempDir dir;
  fs::create_directories(dir.file("in/sub"));
  writePlainWave(dir, "in/a.wav");
  writePlainWave(dir, "in/c.wav");
  writePlainWave(dir, "in/sub/d.wav");
  // `b.wav` is 100 bytes of text. It counts as a failure, while `notes.txt` is neither tried nor
  // counted.
  writeBytes(dir.file("in/b.wav"), std::vector<unsigned char>(100, 'x'));
  writeBytes(dir.file("in/notes.txt"), {'x'});

  Result result = tonalyx(dir, {"--unit", "60", "in"});
  EXPECT_EQ(result.exitStatus, 1);
  // Files are handled in name order. Without `--recursive`, `in/sub` is not entered, so `d.wav`
  // gets no track.
  EXPECT_EQ(result.out, "in/a.wav: 終了しました\nin/c.wav: 終了しました\n");
  // When anything fails, the done/failed tally goes to standard error after the failures.
  EXPECT_EQ(result.err, "in/b.wav: このファイルは扱えません\n2 done, 1 failed\n");
  EXPECT_EQ(filesIn(dir, "in"),
            (std::vector<std::string>{"in/a.dat", "in/a.wav", "in/b.wav", "in/c.dat", "in/c.wav",
                                      "in/notes.txt", "in/sub/d.wav"}));

  // Files and folders together, sub-folders with --recursive; -q keeps only
  // what failed; a missing file is one more failure.
  result = tonalyx(dir, {"-q", "--recursive", "--unit", "60", "in/sub", "missing.wav"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  // `-q` hides the successful `d.wav` line but not the failure or the tally, and the missing file
  // is counted among the failures.
  EXPECT_EQ(result.err, "missing.wav: ファイルが見つかりません\n1 done, 1 failed\n");
  EXPECT_TRUE(fs::exists(dir.file("in/sub/d.dat")));

  result = tonalyx(dir, {"--jobs", "1", "--unit", "60", "in/a.wav", "in/c.wav"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // With no failure, the tally is printed on standard output after the success lines.
  EXPECT_EQ(result.out, "in/a.wav: 終了しました\nin/c.wav: 終了しました\n2 done, 0 failed\n");
}

TEST(Batch, TwoFilesForOneTrackFileAnalyseOnlyTheFirst) {
  TempDir dir;
  fs::create_directory(dir.file("in"));
  writePlainWave(dir, "in/talk.wav");
  ASSERT_TRUE(writeSound(dir.file("in/talk.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48'000, 1}));
  // Both sounds map to `in/talk.dat`. The FLAC sorts first and is analysed, and the WAV is refused
  // with a line naming the file that owns the track.
  const Result result = tonalyx(dir, {"--convert", "in"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "in/talk.flac: 終了しました\n");
  EXPECT_EQ(result.err,
            "in/talk.wav: not analysed: its track file in/talk.dat is that of in/talk.flac\n"
            "1 done, 1 failed\n");
  // The track file is the FLAC's: the same as the FLAC's analysis alone.
  const auto fromBatch = readBytes(dir.file("in/talk.dat"));
  ASSERT_EQ(tonalyx(dir, {"--convert", "in/talk.flac"}).exitStatus, 0);
  // The batch's track must equal a lone analysis of the FLAC, proving the WAV did not overwrite
  // it.
  EXPECT_EQ(readBytes(dir.file("in/talk.dat")), fromBatch);
}

TEST(Batch, CtrlCKeepsFinishedFilesAndStartsNoMore) {
  TempDir dir;
  fs::create_directory(dir.file("in"));
  // A minute each at 1/60 s with four passes: about a second of work a file.
  for (int i = 0; i < 12; ++i) writePlainWave(dir, "in/" + std::to_string(10 + i) + ".wav", 60);
  const pid_t pid = testing_support::startTool(TONALYX_CLI, dir,
                                               {"--jobs", "1", "--unit", "60", "--optimise", "in"});
  // Interrupt once the second file is read: the first is done and the
  // second at work, however busy the machine is.
  ASSERT_TRUE(testing_support::waitUntilRead(pid, 2 * fs::file_size(dir.file("in/10.wav"))));
  ::kill(pid, SIGINT);
  const Result result = testing_support::finishTool(dir, pid);
  EXPECT_EQ(result.exitStatus, 1);
  const auto finished = std::count(result.out.begin(), result.out.end(), '\n');
  std::size_t tracks = 0;
  for (const auto& name : filesIn(dir, "in")) tracks += name.ends_with(".dat");
  // Each success line on standard output must match one finished track file, and the interrupt
  // must stop the batch short of all 12.
  EXPECT_EQ(tracks, static_cast<std::size_t>(finished));
  EXPECT_LT(tracks, 12u);
  // The interrupted file is reported as stopped, and the rest as not started.
  EXPECT_NE(result.err.find(": 中止しました\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(" not started\n"), std::string::npos) << result.err;
}

// --mml gives, byte for byte, the track file and MML text of the two tools run
// one after the other, with defaults that fit together.
TEST(MmlOption, TheOneCommandEqualsTheTwoSteps) {
  // Each case pairs a one-command `--mml` run with the analysis and conversion options that must
  // give the same bytes. A bare `--mml` matches `--no-stagger`, and `--stagger` below `--unit 60`
  // matches a conversion with `--no-pitch-sort`.
  const struct {
    std::vector<std::string> oneCommand;
    std::vector<std::string> analysis;
    std::vector<std::string> conversion;
  } cases[] = {
      {{"--mml"}, {"--no-stagger"}, {}},
      {{"--mml", "--unit", "30", "--source", "scc", "--tempo", "150/150200", "--volume", "150",
        "--compensation", "12", "--detune", "--channels", "4"},
       {"--unit", "30", "--no-stagger"},
       {"--unit", "30", "--source", "scc", "--tempo", "150/150200", "--volume", "150",
        "--compensation", "12", "--detune", "--channels", "4"}},
      {{"--mml", "--stagger"}, {}, {"--no-pitch-sort"}},
      {{"--mml", "--stagger", "--unit", "60", "--optimise"},
       {"--unit", "60", "--optimise"},
       {"--unit", "60"}},
      {{"--mml", "--stagger", "--no-pitch-sort", "--source", "psg"},
       {},
       {"--no-pitch-sort", "--source", "psg"}},
  };
  // Two folders keep the one-command outputs and the two-step outputs from overwriting each other.
  TempDir one, two;
  writePlainWave(one, "song.wav", 3, 2);
  writePlainWave(two, "song.wav", 3, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.oneCommand));
    auto args = c.oneCommand;
    args.push_back("song.wav");
    const Result result = tonalyx(one, args);
    // Each case overwrites `song.dat` and `song.txt` in both folders, so every comparison sees
    // only that case's outputs.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "終了しました\n");
    auto analysis = c.analysis;
    analysis.push_back("song.wav");
    ASSERT_EQ(tonalyx(two, analysis).exitStatus, 0);
    auto conversion = c.conversion;
    conversion.push_back("song.dat");
    ASSERT_EQ(scorvane(two, conversion).exitStatus, 0);
    EXPECT_EQ(readBytes(one.file("song.dat")), readBytes(two.file("song.dat")));
    EXPECT_EQ(readBytes(one.file("song.txt")), readBytes(two.file("song.txt")));
  }
}

TEST(MmlOption, WorksWithConvertAndBatchesAndSaysWhenStaggerTurnsThePitchSortOff) {
  TempDir dir;
  fs::create_directory(dir.file("in"));
  ASSERT_TRUE(writeSound(dir.file("in/a.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48'000, 2}));
  ASSERT_TRUE(writeSound(dir.file("in/b.ogg"), {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 32'000, 1}));
  // Two files of different formats and rates go through conversion, analysis and MML in one batch.
  const Result result = tonalyx(dir, {"--convert", "--mml", "--stagger", "in"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "in/a.flac: 終了しました\nin/b.ogg: 終了しました\n2 done, 0 failed\n");
  // The stagger note is printed once for the whole batch, not once per file, and it does not
  // change the exit status.
  EXPECT_EQ(result.err,
            "tonalyx-cli: --stagger turns the pitch sort off; a staggered track can only be "
            "pitch-sorted at --unit 60\n");
  for (const char* name : {"in/a.dat", "in/a.txt", "in/b.dat", "in/b.txt"})
    EXPECT_TRUE(fs::exists(dir.file(name))) << name;
}

TEST(MmlOption, ConflictsAreUsageErrorsAndRefusedSettingsCostNoAnalysis) {
  TempDir dir;
  writePlainWave(dir, "a.wav");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string reason;
  } cases[] = {
      {{"--mml", "--stagger", "--pitch-sort", "a.wav"},
       2,
       "tonalyx-cli: --stagger and --pitch-sort do not go together below --unit 60"},
      {{"--tempo", "150", "a.wav"}, 2, "tonalyx-cli: --tempo needs --mml"},
      {{"--keep-wav", "a.wav"}, 2, "tonalyx-cli: --keep-wav needs --convert"},
      {{"--mml", "--source", "opl", "a.wav"}, 2, "tonalyx-cli: invalid value 'opl' for --source"},
      {{"--summary", "a.wav", "a.wav"}, 2, "tonalyx-cli: --summary takes one file"},
      {{"--mml", "--volume", "300", "a.wav"}, 1, "音量(%)を20-200までに指定して下さい\n"},
  };
  for (const auto& c : cases) {
    const Result result = tonalyx(dir, c.args);
    EXPECT_EQ(result.exitStatus, c.status) << c.reason;
    EXPECT_EQ(result.err.rfind(c.reason, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // No case may leave a track, text or converted WAV behind.
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"a.wav"});
  // At 1/60 s a staggered track can be pitch-sorted: no conflict.
  EXPECT_EQ(
      tonalyx(dir, {"--mml", "--stagger", "--pitch-sort", "--unit", "60", "a.wav"}).exitStatus, 0);
}

TEST(ImitateOption, AnySoundGoesStraightToTextAndWaveformsThatThePreviewPlays) {
  TempDir dir;
  ASSERT_TRUE(writeSound(dir.file("a.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48'000, 2}));
  writePlainWave(dir, "b.wav");
  // `--imitate` takes a FLAC without `--convert`, and `--compare b.wav` here scores `b.txt`.
  const Result result = tonalyx(dir, {"--mml", "--imitate", "--source", "scc", "--unit", "30",
                                      "--compare", "b.wav", "--vgm", "a.flac", "b.wav"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("a.flac: 終了しました\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("b.txt: similarity "), std::string::npos) << result.out;
  // No track file: the text, the waveforms and the log only.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.flac", "a.txt", "a.vgm", "a.waves", "b.txt",
                                                    "b.vgm", "b.wav", "b.waves"}));
  // The `.waves` file written by `--imitate` must be accepted by scorvane-render's `--waves`.
  const Result again =
      testing_support::runTool(SCORVANE_RENDER, dir, {"-q", "--waves", "b.waves", "b.txt"});
  EXPECT_EQ(again.exitStatus, 0) << again.err;
}

TEST(ImitateOption, TheOptionsOfThePlainConversionAreRefusedInOneLine) {
  TempDir dir;
  writePlainWave(dir, "a.wav");
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--imitate", "a.wav"}, "tonalyx-cli: --imitate needs --mml\n"},
      {{"--mml", "--imitate", "--stagger", "a.wav"},
       "tonalyx-cli: --imitate does not take --stagger: it steers the plain conversion only\n"},
      {{"--mml", "--optimise", "--imitate", "a.wav"},
       "tonalyx-cli: --imitate does not take --optimise: it steers the plain conversion only\n"},
      {{"--mml", "--imitate", "--no-pitch-sort", "a.wav"},
       "tonalyx-cli: --imitate does not take --no-pitch-sort: it steers the plain conversion "
       "only\n"},
  };
  for (const auto& c : cases) {
    const Result result = tonalyx(dir, c.args);
    EXPECT_EQ(result.exitStatus, 2) << c.reason;
    // Only the first line of standard error is compared, so any lines that follow it are not
    // checked.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.reason);
  }
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"a.wav"});
}

}  // namespace
