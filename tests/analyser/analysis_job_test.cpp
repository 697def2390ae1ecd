/*
 * Drives Analyser::runAnalysisJob end to end against WAV files written into a temporary folder. A
 * FakeHost stands in for the window and a FakeClock decides how long each step seems to take.
 * FakeHost records every message together with whether the analyser was busy when it was shown. It
 * counts progress opens, closes, refreshes and pumps, and runs the test's onPump hook at each
 * pump, which is how a test reaches back into the analyser in the middle of a job. Each test then
 * checks the outcome, the single message shown and the track file's bytes, read as 64-byte records
 * whose trailer is found from the record count.
 */
#include "analyser/analysis_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "analyser/messages.h"
#include "fake_clock.h"
#include "support/temp_dir.h"
#include "support/wave_builder.h"
#include "track/file_messages.h"
#include "track/track_format.h"

namespace analyser {
namespace {

using testing_support::buildWave;
using testing_support::FakeClock;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::WaveSpec;
using testing_support::writeBytes;

// Records what the job shows; pumping runs whatever the test puts in onPump.
class FakeHost : public JobHost {
 public:
  // One call to showMessage. busyWhileShown is the analyser's busy() at the moment of the call,
  // which separates messages shown mid-job from those shown before the job took hold.
  struct Message {
    std::string text;
    bool exclamation;
    bool busyWhileShown;
  };

  void showMessage(const std::string& text, bool exclamation) override {
    messages.push_back({text, exclamation, analyser->busy()});
  }
  // canOpen lets a test refuse the progress display; opens counts every attempt, whether it was
  // refused or not.
  bool openProgress() override {
    ++opens;
    return canOpen;
  }
  // Each entry is the remaining time, in seconds, that the job passed to its refresh.
  void updateProgress(double remainingSeconds) override { updates.push_back(remainingSeconds); }
  void closeProgress() override { ++closes; }
  // onPump runs inside the job, so whatever it calls reaches the analyser while busy() is still
  // true.
  void pumpEvents() override {
    ++pumps;
    if (onPump) onPump();
  }

  // Must point at the analyser under test before any message is shown, because showMessage
  // dereferences it.
  Analyser* analyser = nullptr;
  std::vector<Message> messages;
  bool canOpen = true;
  int opens = 0;
  int closes = 0;
  int pumps = 0;
  std::vector<double> updates;
  std::function<void()> onPump;
};

struct JobFixture : ::testing::Test {
  // Links the host back to the analyser member declared after it, so that showMessage can ask
  // whether a job is running.
  JobFixture() { host.analyser = &analyser; }

  // With no samples given, this writes a WAV holding only its header. It returns the full path,
  // ready for pathText.
  std::string writeWave(const std::string& name, std::vector<std::int16_t> samples = {}) {
    WaveSpec shape;
    shape.samples = std::move(samples);
    writeBytes(dir.file(name), buildWave(shape));
    return dir.file(name);
  }

  // 1/60 s keeps the literal estimator quick.
  AnalysisControls fast(const std::string& path) {
    AnalysisControls controls;
    controls.pathText = path;
    // 60 gives 735 samples per frame, the shortest frame of the accepted units.
    controls.unit = 60;
    return controls;
  }

  // EXPECT rather than ASSERT lets the test carry on. When nothing was shown, at(0) throws instead
  // of reading past the end, and the throw fails the test.
  const FakeHost::Message& onlyMessage() {
    EXPECT_EQ(host.messages.size(), 1u);
    return host.messages.at(0);
  }

  TempDir dir;
  FakeClock clock;
  FakeHost host;
  Analyser analyser{host, clock};
};

// Units 20, 30 and 60 are kept as given; anything else, zero and negatives included, becomes 15.
// Samples per frame are 44,100 divided by the unit, so 15 gives 2,940 and 60 gives 735. Stagger
// turns into 1 or 0, and optimise raises the pass count from 1 to 4.
TEST(ReadAnalysisSettings, UnitsOutsideTheFourAreFifteenths) {
  AnalysisControls controls;
  EXPECT_EQ(readAnalysisSettings(controls).soundingUnit, 15);
  EXPECT_EQ(readAnalysisSettings(controls).samplesPerFrame, 2940);
  EXPECT_EQ(readAnalysisSettings(controls).stagger, 1);
  EXPECT_EQ(readAnalysisSettings(controls).passCount, 1);
  const auto unitOf = [](int unit) {
    AnalysisControls chosen;
    chosen.unit = unit;
    return readAnalysisSettings(chosen).soundingUnit;
  };
  for (const int unit : {20, 30}) EXPECT_EQ(unitOf(unit), unit);
  for (const int unit : {0, 16, 61, -60}) EXPECT_EQ(unitOf(unit), 15) << unit;
  controls.unit = 60;
  controls.stagger = false;
  controls.optimise = true;
  const AnalysisSettings s = readAnalysisSettings(controls);
  EXPECT_EQ(s.soundingUnit, 60);
  EXPECT_EQ(s.samplesPerFrame, 735);
  EXPECT_EQ(s.stagger, 0);
  EXPECT_EQ(s.passCount, 4);
}

// An empty sound still makes one frame, so the file is a single 64-byte record. Voices 0 to 5 hold
// amplitude 0 and 550 in frequencyTenths, pair 6 has frequency 0, and the trailer read for a
// record count of 1 carries staggerOff 0 and the default unit 15.
TEST_F(JobFixture, DefaultJobWritesOneRecordWithTheTrailer) {
  AnalysisControls controls;
  controls.pathText = writeWave("empty.wav");
  analyser.runAnalysisJob(controls);

  const auto& message = onlyMessage();
  EXPECT_EQ(message.text, kFinished);
  EXPECT_FALSE(message.exclamation);
  // kFinished is shown while busy() is still true; the analyser is idle only afterwards.
  EXPECT_TRUE(message.busyWhileShown);
  EXPECT_FALSE(analyser.busy());
  EXPECT_EQ(host.opens, 1);
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(analyser.lastOutputPath(), dir.file("empty.dat"));

  const std::vector<unsigned char> file = readBytes(dir.file("empty.dat"));
  ASSERT_EQ(file.size(), 64u);
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(track::readPair(file.data(), 0, v).amplitude, 0);
    EXPECT_EQ(track::readPair(file.data(), 0, v).frequencyTenths, 550);
  }
  EXPECT_EQ(track::readPair(file.data(), 0, 6).frequencyTenths, 0);
  EXPECT_EQ(track::readTrailer(file.data(), 1).staggerOff, 0);
  EXPECT_EQ(track::readTrailer(file.data(), 1).storedUnit, 15);
}

TEST_F(JobFixture, RecordsFollowTheFramesAndASecondJobReplacesTheFile) {
  // 1 kHz for three frames at 1/60 s, then the frame of tail.
  std::vector<std::int16_t> samples(2205);
  for (int i = 0; i < 2205; ++i)
    samples[i] = static_cast<std::int16_t>(10'000 * std::sin(6.2831853071796 * 1'000 * i / 44'100));
  AnalysisControls controls = fast(writeWave("tone.wav", samples));
  controls.stagger = false;
  analyser.runAnalysisJob(controls);
  ASSERT_EQ(onlyMessage().text, kFinished);

  std::vector<unsigned char> file = readBytes(dir.file("tone.dat"));
  // 2,205 samples / 735 per frame makes 3 frames of sound, plus the one frame always added, so the
  // file holds four 64-byte records.
  ASSERT_EQ(file.size(), 4u * 64);
  for (std::size_t m = 0; m < 3; ++m) {
    // Frequencies are in tenths of a hertz: 10,000 is 1 kHz, allowed half a hertz either way. The
    // amplitude is the sample peak scaled by 256 (10,000 × 256 = 2,560,000), allowed 2% either
    // way.
    EXPECT_NEAR(track::readPair(file.data(), m, 0).frequencyTenths, 10'000, 5) << m;
    EXPECT_NEAR(track::readPair(file.data(), m, 0).amplitude, 2'560'000, 51'200) << m;
    // Pairs 6 and 7 of every record stay zero.
    EXPECT_EQ(track::readPair(file.data(), m, 6).amplitude, 0);
    EXPECT_EQ(track::readPair(file.data(), m, 7).amplitude, 0);
    EXPECT_EQ(track::readPair(file.data(), m, 7).frequencyTenths, 0);
  }
  // Stagger switched off in the controls shows up as staggerOff 1 in the trailer.
  EXPECT_EQ(track::readTrailer(file.data(), 4).staggerOff, 1);
  EXPECT_EQ(track::readTrailer(file.data(), 4).storedUnit, 60);

  // At 1/30 s a frame is 1,470 samples, so 2,205 samples need 2 frames, plus one makes 3 records.
  // The second job replaces the first file rather than adding to it.
  controls.unit = 30;
  analyser.runAnalysisJob(controls);
  file = readBytes(dir.file("tone.dat"));
  ASSERT_EQ(file.size(), 3u * 64);
  EXPECT_EQ(track::readTrailer(file.data(), 3).storedUnit, 30);
}

TEST_F(JobFixture, OutputNameReplacesTheLastFourCharacters) {
  const struct {
    std::string typed;
    std::string read;
    std::string written;
  } cases[] = {
      {"A.WAV  \t", "A.WAV", "A.dat"},
      {"mywav", "mywav", "m.dat"},
      {"曲.Wav", "曲.Wav", "曲.dat"},
  };
  // Trailing blanks and tabs are dropped before the file is opened. The written name is the read
  // name with its last four characters replaced by .dat, so "mywav", which has no dot, becomes
  // "m.dat". The "wav" ending is accepted in any letter case.
  for (const auto& c : cases) {
    writeWave(c.read);
    host.messages.clear();
    analyser.runAnalysisJob(fast(dir.file(c.typed)));
    EXPECT_EQ(onlyMessage().text, kFinished) << c.typed;
    EXPECT_TRUE(std::filesystem::exists(dir.file(c.written))) << c.typed;
  }
}

TEST_F(JobFixture, InputChecksComeFirstWithTheExclamationIcon) {
  // Each of these paths fails the "ends in wav" test and is refused with kSpecifyWave, with the
  // exclamation icon.
  for (const std::string path : {"", "a.wave", "a.wa", "a.mp3", "wav/"}) {
    host.messages.clear();
    EXPECT_EQ(analyser.runAnalysisJob(fast(path)), JobOutcome::refused) << path;
    EXPECT_EQ(onlyMessage().text, kSpecifyWave) << path;
    EXPECT_TRUE(onlyMessage().exclamation);
  }
  // With a zero clock frequency the job is turned away with kNoCounter even for a path that would
  // also fail. So the counter is checked before the path, and no progress display is ever opened.
  clock.frequency = 0;
  host.messages.clear();
  analyser.runAnalysisJob(fast("a.mp3"));
  EXPECT_EQ(onlyMessage().text, kNoCounter);
  EXPECT_TRUE(onlyMessage().exclamation);
  EXPECT_EQ(host.opens, 0);
}

TEST_F(JobFixture, FileFailuresEndWithoutProgress) {
  WaveSpec wrongRate;
  wrongRate.sampleRate = 48'000;
  writeBytes(dir.file("rate.wav"), buildWave(wrongRate));
  const struct {
    std::string path;
    const char* text;
    JobOutcome outcome;
  } cases[] = {
      {dir.file("missing.wav"), track::kFileNotFound, JobOutcome::failed},
      {dir.file("no-folder/a.wav"), track::kCannotOpenFile, JobOutcome::failed},
      {dir.file("rate.wav"), kNot44100, JobOutcome::soundInAnotherForm},
  };
  // File failures are shown without the exclamation icon while busy() is still false, and never
  // open the progress display. A wrong sample rate counts as soundInAnotherForm rather than
  // failed.
  for (const auto& c : cases) {
    host.messages.clear();
    EXPECT_EQ(analyser.runAnalysisJob(fast(c.path)), c.outcome) << c.path;
    EXPECT_EQ(onlyMessage().text, c.text) << c.path;
    EXPECT_FALSE(onlyMessage().exclamation);
    EXPECT_FALSE(onlyMessage().busyWhileShown);
  }
  EXPECT_EQ(host.opens, 0);
  EXPECT_FALSE(analyser.busy());
}

TEST_F(JobFixture, UnwritableTrackFileIsReported) {
  const std::string path = writeWave("a.wav");
  std::filesystem::create_directory(dir.file("a.dat"));  // a folder in the way
  analyser.runAnalysisJob(fast(path));
  // The job gets as far as writing, so its progress display was opened and is closed once. No
  // output path is kept when the write fails.
  EXPECT_EQ(onlyMessage().text, track::kCannotCreateFile);
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(analyser.lastOutputPath(), "");
}

// The third constructor argument caps what a job may allocate. one.wav is 46 bytes, two more than
// the empty file, so its buffer plus two signal blocks overruns the cap by 2 bytes and fails with
// kCannotAllocate before any progress opens. The empty file that follows fits exactly, which it
// can only do if every block of the failed job was given back.
TEST(JobMemory, ShortageEndsTheJobAndReleasesEveryBlock) {
  TempDir dir;
  FakeClock clock;
  FakeHost host;
  // Room for an empty sound's file buffer and two signal blocks, no more.
  Analyser analyser(host, clock, 44 + 4096 + 2 * 1'048'576);
  host.analyser = &analyser;
  WaveSpec shape;
  writeBytes(dir.file("empty.wav"), buildWave(shape));
  shape.samples = {1};
  writeBytes(dir.file("one.wav"), buildWave(shape));
  AnalysisControls controls;
  controls.unit = 60;

  controls.pathText = dir.file("one.wav");  // the second signal block does not fit
  analyser.runAnalysisJob(controls);
  controls.pathText = dir.file("empty.wav");  // fits only if the first job gave all back
  analyser.runAnalysisJob(controls);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, track::kCannotAllocate);
  EXPECT_FALSE(host.messages[0].exclamation);
  EXPECT_EQ(host.messages[1].text, kFinished);
  EXPECT_EQ(host.opens, 1);

  // A cap of 100 bytes cannot hold even the empty file's 44 + 4,096 = 4,140-byte buffer.
  Analyser tiny(host, clock, 100);
  tiny.runAnalysisJob(controls);
  EXPECT_EQ(host.messages.back().text, track::kCannotAllocate);
}

TEST_F(JobFixture, ConvertPressedDuringAJobIsTurnedAway) {
  // Every clock reading moves on 101 ms, past the 100 ms after which the job pumps, so it pumps
  // once per estimation: one pass of six voices at 1/60 s gives six pumps. Each call made from
  // inside the job returns turnedAway and shows nothing, so kFinished stays the only message.
  clock.advanceEachReading(101);
  const AnalysisControls controls = fast(writeWave("a.wav"));
  std::vector<JobOutcome> turnedAway;
  host.onPump = [&] { turnedAway.push_back(analyser.runAnalysisJob(controls)); };
  EXPECT_EQ(analyser.runAnalysisJob(controls), JobOutcome::finished);
  EXPECT_EQ(turnedAway, std::vector<JobOutcome>(6, JobOutcome::turnedAway));
  EXPECT_EQ(host.pumps, 6);
  EXPECT_EQ(onlyMessage().text, kFinished);
  EXPECT_EQ(host.opens, 1);
}

TEST_F(JobFixture, StopRequestEndsTheJobAtTheNextPumpingStep) {
  clock.advanceEachReading(101);
  const std::string path = writeWave("a.wav");
  host.onPump = [&] { analyser.requestStop(); };
  // The stop is seen at the first pump and the job ends there. It shows kStopped while still busy
  // and leaves no track file behind.
  EXPECT_EQ(analyser.runAnalysisJob(fast(path)), JobOutcome::stopped);
  EXPECT_EQ(host.pumps, 1);
  EXPECT_EQ(onlyMessage().text, kStopped);
  EXPECT_FALSE(onlyMessage().exclamation);
  EXPECT_TRUE(onlyMessage().busyWhileShown);
  EXPECT_FALSE(analyser.busy());
  EXPECT_EQ(host.closes, 1);  // by the stop request, not again by the job
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.dat")));

  // The progress display closing itself is a stop request too.
  host.messages.clear();
  host.closes = 0;
  host.onPump = [&] { analyser.progressClosed(); };
  analyser.runAnalysisJob(fast(path));
  EXPECT_EQ(onlyMessage().text, kStopped);
  // A display that closed itself is not closed again by the job, so closes stays 0.
  EXPECT_EQ(host.closes, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.dat")));
}

TEST_F(JobFixture, StopRequestAfterTheLastPumpingStepLetsTheJobFinish) {
  // Only the sixth and last estimation's step comes 100 ms after the start.
  clock.millisecondsAt = [](int n) { return n < 6 ? 0 : 101; };
  host.onPump = [&] { analyser.requestStop(); };
  analyser.runAnalysisJob(fast(writeWave("a.wav")));
  // The stop arrives at the only pump, which comes after the last estimation. No later step checks
  // it, so the job still finishes and writes the file.
  EXPECT_EQ(host.pumps, 1);
  EXPECT_EQ(onlyMessage().text, kFinished);
  EXPECT_TRUE(std::filesystem::exists(dir.file("a.dat")));
}

// Without advanceEachReading, no step reaches 100 ms, so the job neither pumps nor refreshes; the
// progress display is still opened and closed once.
TEST_F(JobFixture, QuickJobNeverPumps) {
  analyser.runAnalysisJob(fast(writeWave("a.wav")));
  EXPECT_EQ(host.pumps, 0);
  EXPECT_TRUE(host.updates.empty());
  EXPECT_EQ(host.opens, 1);
  EXPECT_EQ(host.closes, 1);
}

TEST_F(JobFixture, FirstRefreshCountsEveryEstimationOfTheJob) {
  clock.advanceEachReading(101);
  // At a million counts per second, 1,000 counts per reading make each estimation take 1 ms.
  // Optimise gives 4 passes × 6 voices = 24 estimations, each refreshing once. The first refresh
  // still counts all 24 as left (24 × 1,000 µs plus 999,999, over a million), and the last counts
  // 1.
  clock.countsPerReading = 1'000;  // 1 ms per estimation
  AnalysisControls controls = fast(writeWave("a.wav"));
  controls.optimise = true;
  analyser.runAnalysisJob(controls);
  ASSERT_EQ(host.updates.size(), 24u);
  EXPECT_DOUBLE_EQ(host.updates.front(), (24 * 1'000.0 + 999'999) / 1'000'000);
  EXPECT_DOUBLE_EQ(host.updates.back(), (1 * 1'000.0 + 999'999) / 1'000'000);

  // Without a progress display the job still pumps, but refreshes nothing.
  host.updates.clear();
  host.pumps = 0;
  host.canOpen = false;
  analyser.runAnalysisJob(fast(controls.pathText));
  EXPECT_TRUE(host.updates.empty());
  EXPECT_EQ(host.pumps, 6);
  // The single close comes from the first job; a display that could not open is never closed.
  EXPECT_EQ(host.closes, 1);
}

}  // namespace
}  // namespace analyser

namespace analyser {
namespace {

// A sound handed over in memory is the same job as its WAV file on disk: the
// same track file, the same refusals, and the track file where it is told to go.
TEST_F(JobFixture, ASoundInMemoryIsAnalysedAsItsFileWouldBe) {
  std::vector<std::int16_t> samples(3000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(9000 * std::sin(0.13 * static_cast<double>(i)));
  const std::string path = writeWave("a.wav", samples);
  analyser.runAnalysisJob(fast(path));
  const std::vector<unsigned char> bytes = readBytes(path);
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The in-memory overload takes the WAV bytes and the output path. Its pathText, "ignored", would
  // fail the "ends in wav" check, yet the job finishes, so that check does not apply here.
  analyser.runAnalysisJob(fast("ignored"), {view, dir.file("memory.track")});
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].text, kFinished);
  EXPECT_EQ(analyser.lastOutputPath(), dir.file("memory.track"));
  // The file written from memory matches the one written from a.wav byte for byte.
  EXPECT_EQ(readBytes(dir.file("memory.track")), readBytes(dir.file("a.dat")));

  WaveSpec wrongRate;
  wrongRate.sampleRate = 48'000;
  const std::vector<unsigned char> refused = buildWave(wrongRate);
  // Four bytes are too few for any header. The result is kCannotHandleFile, reported like the
  // wrong rate as soundInAnotherForm.
  const std::string_view tooShort("RIFF", 4);
  WaveSpec cut;
  cut.samples = {1, 2, 3};
  std::vector<unsigned char> damaged = buildWave(cut);
  damaged.resize(damaged.size() - 2);  // the data chunk declares more than is there
  const struct {
    std::string_view bytes;
    const char* text;
    JobOutcome outcome;
  } cases[] = {
      {{reinterpret_cast<const char*>(refused.data()), refused.size()},
       kNot44100,
       JobOutcome::soundInAnotherForm},
      {tooShort, kCannotHandleFile, JobOutcome::soundInAnotherForm},
      {{reinterpret_cast<const char*>(damaged.data()), damaged.size()},
       kBadDataLength,
       JobOutcome::failed},
  };
  for (const auto& c : cases) {
    host.messages.clear();
    EXPECT_EQ(analyser.runAnalysisJob(fast("x.wav"), {c.bytes, dir.file("refused.dat")}), c.outcome)
        << c.text;
    EXPECT_EQ(onlyMessage().text, c.text);
    // No refusal leaves a file at the requested output path.
    EXPECT_FALSE(std::filesystem::exists(dir.file("refused.dat")));
  }
}

}  // namespace
}  // namespace analyser

namespace analyser {
namespace {

// An analyser keeps its fast engine from job to job; each job's track file is
// still the one a fresh analyser writes, whatever ran before it.
TEST(JobSequence, EveryJobWritesWhatAFreshAnalyserWrites) {
  TempDir dir;
  FakeClock clock;
  std::vector<std::int16_t> samples(30'000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(7'000 * std::sin(0.07 * static_cast<double>(i)) +
                                           5'000 * std::sin(0.23 * static_cast<double>(i)));
  WaveSpec shape;
  shape.samples = samples;
  writeBytes(dir.file("a.wav"), buildWave(shape));
  std::reverse(shape.samples.begin(), shape.samples.end());
  writeBytes(dir.file("b.wav"), buildWave(shape));

  // Reads the .dat named after the WAV's first letter, which the job writes beside it.
  const auto jobOn = [&](Analyser& analyser, const std::string& name, bool unit60) {
    AnalysisControls controls;
    controls.pathText = dir.file(name);
    controls.unit = unit60 ? 60 : 15;
    analyser.runAnalysisJob(controls);
    return readBytes(dir.file(name.substr(0, 1) + ".dat"));
  };
  FakeHost host;
  Analyser kept(host, clock);
  host.analyser = &kept;
  const struct {
    const char* name;
    bool unit60;
  } jobs[] = {{"a.wav", false}, {"b.wav", false}, {"a.wav", true}, {"b.wav", false}};
  for (const auto& job : jobs) {
    const auto fromKept = jobOn(kept, job.name, job.unit60);
    FakeHost freshHost;
    Analyser fresh(freshHost, clock);
    freshHost.analyser = &fresh;
    EXPECT_EQ(jobOn(fresh, job.name, job.unit60), fromKept) << job.name << " " << job.unit60;
  }
  // With one thread, the kept analyser must still match a fresh analyser running at its own thread
  // count.
  kept.setThreadCount(1);
  const auto oneThread = jobOn(kept, "a.wav", false);
  FakeHost freshHost;
  Analyser fresh(freshHost, clock);
  freshHost.analyser = &fresh;
  EXPECT_EQ(jobOn(fresh, "a.wav", false), oneThread);
  for (const auto& message : host.messages) EXPECT_EQ(message.text, kFinished);
}

}  // namespace
}  // namespace analyser
