// The studio under a real X server, heard through a real sound server: each
// test starts Xvfb and a PulseAudio server with a null sink, opens a sound
// from the command line, waits for the analysis, plays with Space and records
// what reaches the sink from its monitor. The recording must be the chip
// preview, not silence and not the original; changes while it plays must be
// heard at once and never break the sound; and the play cursor must be where
// the sound heard is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/mixer.h"
#include "studio/ui/mml_editor.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_launch.h"
#include "studio/ui/studio_window.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"
#include "window_fakes.h"

namespace studio::ui {
namespace {

using testing_support::TempDir;
using Clock = std::chrono::steady_clock;
constexpr int kRate = 44'100;

// A child process that the test ends itself.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int sink = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(sink, 1);
    const int errors = ::open((out == "/dev/null" ? out : out + ".log").c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(errors, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ~Child() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

bool waitFor(const std::function<bool()>& ready, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// Xvfb, a PulseAudio server with a null sink, and parec recording its
// monitor into `heard.raw` (16-bit stereo at 44,100 Hz), for one test.
class SoundWorld {
 public:
  explicit SoundWorld(TempDir& dir) : dir_(dir) {}

  void start() {
    const std::string runtime = dir_.file("pulse");
    std::filesystem::create_directories(runtime);
    const std::string socket = runtime + "/native";
    // Xvfb picks a free display and writes its number to the pipe.
    int numbers[2];
    ASSERT_EQ(::pipe(numbers), 0);
    display_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(numbers[1]), "-nolisten",
                                 "tcp", "-screen", "0", "1280x800x24"});
    ::close(numbers[1]);
    char number[16] = {};
    const ssize_t got = ::read(numbers[0], number, sizeof number - 1);
    ::close(numbers[0]);
    ASSERT_GT(got, 0) << "Xvfb did not start";
    std::string displayName(number, std::strcspn(number, "\n"));
    displayName.insert(displayName.begin(), ':');
    server_ = std::make_unique<Child>(std::vector<std::string>{
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
        "--load=module-null-sink sink_name=studio_test rate=44100",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); }, 10'000))
        << "the PulseAudio server did not start";
    recordingFrom_ = Clock::now();
    recorder_ = std::make_unique<Child>(
        std::vector<std::string>{"parec", "-d", "studio_test.monitor", "--raw", "--format=s16le",
                                 "--rate=44100", "--channels=2", "--latency-msec=10"},
        dir_.file("heard.raw"));
  }

  // An idle null sink renders two seconds of silence ahead; once the recorder
  // asks for a short latency, what it rendered drains within that time.
  void waitForTheRecorder() {
    while (Clock::now() - recordingFrom_ < std::chrono::milliseconds(2'500)) QTest::qWait(50);
  }

  // The frames recorded so far: what the sink has played up to now, less
  // the recorder's own latency.
  std::int64_t recorded() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(dir_.file("heard.raw"), error);
    return error ? 0 : static_cast<std::int64_t>(bytes / 4);
  }

  // The recording's left side; the preview is the same on both.
  std::vector<std::int16_t> stopRecording() {
    EXPECT_TRUE(recorder_->running()) << "parec ended early";
    recorder_->stop();
    const std::vector<unsigned char> bytes = testing_support::readBytes(dir_.file("heard.raw"));
    std::vector<std::int16_t> left(bytes.size() / 4);
    for (std::size_t i = 0; i < left.size(); ++i)
      left[i] = static_cast<std::int16_t>(bytes[4 * i] | (bytes[4 * i + 1] << 8));
    return left;
  }

 private:
  TempDir& dir_;
  std::unique_ptr<Child> display_;
  std::unique_ptr<Child> server_;
  std::unique_ptr<Child> recorder_;
  Clock::time_point recordingFrom_;
};

// `seconds` of a steady chord: enough for the analysis to find voices at once.
std::vector<unsigned char> chordWave(double seconds) {
  testing_support::WaveSpec spec;
  for (int i = 0; i < seconds * kRate; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (double f : {261.63, 329.63, 392.0, 523.25}) v += 0.2 * std::sin(6.283185307179586 * f * t);
    spec.samples.push_back(static_cast<std::int16_t>(std::lround(v * 20'000)));
  }
  return testing_support::buildWave(spec);
}

// The samples of a sound (the left side), or of a source as the output plays it.
std::vector<std::int16_t> samplesOf(const std::shared_ptr<const PlaySound>& sound) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(sound ? sound->frames() : 0));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = sound->at(static_cast<std::int64_t>(i));
  return samples;
}

std::vector<std::int16_t> soundOf(Playback& playback, Playback::Which which) {
  return samplesOf(playback.sound(which));
}

struct Match {
  std::int64_t frame = 0;  // in the sound
  double likeness = 0;     // normalised correlation, 1 for the same
};

// Where in `sound` the `count` frames of `heard` from `at` are, looked for
// `around` frames either side of `near`.
Match find(const std::vector<std::int16_t>& heard, std::int64_t at, std::int64_t count,
           const std::vector<std::int16_t>& sound, std::int64_t near, std::int64_t around) {
  Match best;
  if (at < 0 || at + count > static_cast<std::int64_t>(heard.size())) return best;
  double own = 0;
  for (std::int64_t i = 0; i < count; ++i)
    own += static_cast<double>(heard[at + i]) * heard[at + i];
  const std::int64_t last = static_cast<std::int64_t>(sound.size()) - count;
  for (std::int64_t lag = std::max<std::int64_t>(near - around, 0);
       lag <= std::min(near + around, last); ++lag) {
    double dot = 0, other = 0;
    for (std::int64_t i = 0; i < count; ++i) {
      dot += static_cast<double>(heard[at + i]) * sound[lag + i];
      other += static_cast<double>(sound[lag + i]) * sound[lag + i];
    }
    if (own > 0 && other > 0 && dot / std::sqrt(own * other) > best.likeness)
      best = {lag, dot / std::sqrt(own * other)};
  }
  return best;
}

bool silentAround(const std::vector<std::int16_t>& sound, std::int64_t frame, std::int64_t span) {
  for (std::int64_t i = std::max<std::int64_t>(frame - span, 0);
       i < std::min<std::int64_t>(frame + span, static_cast<std::int64_t>(sound.size())); ++i)
    if (std::abs(sound[i]) > 2) return false;
  return true;
}

// The window of a test: launched on song.wav as from the command line, its
// analysis and first preview done, on the screen with the keyboard's focus.
class StudioSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.start();
    if (HasFatalFailure()) return;
    static char name[] = "tonalyx-studio";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc_, argv);
    store_ = std::make_unique<QSettings>(QString::fromStdString(dir_.file("studio.ini")),
                                         QSettings::IniFormat);
  }

  // Opens `name` (in the test's folder) as from the command line and waits
  // for its analysis, if it is a sound, and its first preview.
  void launch(const std::string& name) {
    const bool sound = name.ends_with(".wav");
    window_ =
        launchStudio({QStringLiteral("tonalyx-studio"), QString::fromStdString(dir_.file(name))},
                     files_, *store_);
    if (sound) {
      QSignalSpy analysed(window_.get(), &StudioWindow::analysisEnded);
      ASSERT_TRUE(analysed.wait(60'000));
      ASSERT_TRUE(analysed.front().front().toBool()) << window_->statusText().toStdString();
    }
    waitForPreview();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Xvfb runs no window manager to give the window the focus.
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(window_->playback().hasSound(Playback::Which::preview));
    EXPECT_EQ(window_->playback().current(), Playback::Which::preview);
  }

  void TearDown() override {
    window_.reset();
    store_.reset();
    app_.reset();
  }

  void waitForPreview() {
    if (window_->preview() != nullptr) return;
    QSignalSpy ready(window_.get(), &StudioWindow::previewReady);
    ASSERT_TRUE(ready.wait(60'000));
  }

  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window_.get(), key, modifiers);
  }

  Playback& playback() { return window_->playback(); }

  int argc_ = 1;
  TempDir dir_;
  SoundWorld world_{dir_};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QSettings> store_;
  testing_support::ScriptedChooser files_;
  std::unique_ptr<StudioWindow> window_;
};

TEST_F(StudioSoundTest, PlaysASecondOfThePreviewIntoTheSoundServer) {
  testing_support::writeBytes(dir_.file("song.wav"), chordWave(3.0));
  launch("song.wav");
  ASSERT_FALSE(HasFatalFailure());
  world_.waitForTheRecorder();
  press(Qt::Key_Space);
  EXPECT_TRUE(playback().playing()) << window_->statusText().toStdString();
  QTest::qWait(1'000);
  press(Qt::Key_Space);
  EXPECT_FALSE(playback().playing());
  QTest::qWait(500);
  const std::vector<std::int16_t> heard = world_.stopRecording();
  ASSERT_GT(heard.size(), 44'100u) << "less than half a second reached the sink";
  // A tenth of a second from the middle of what was played.
  std::int64_t first = 0;
  while (first < static_cast<std::int64_t>(heard.size()) && std::abs(heard[first]) < 300) ++first;
  const std::int64_t at = first + kRate / 2;
  const Match preview =
      find(heard, at, kRate / 10, soundOf(playback(), Playback::Which::preview), 0, 2 * kRate);
  const Match original =
      find(heard, at, kRate / 10, soundOf(playback(), Playback::Which::original), 0, 2 * kRate);
  EXPECT_GT(preview.likeness, 0.9);
  EXPECT_GT(preview.likeness, original.likeness) << "what was heard is closer to the original";
}

// A change made while the preview plays, and what was heard of it.
struct Change {
  Change(const char* what, std::function<void()> make, bool newPreview = true)
      : what(what), make(std::move(make)), newPreview(newPreview) {}
  const char* what;
  std::function<void()> make;
  bool newPreview;              // else it switches between the preview and the original
  std::int64_t recordedAt = 0;  // frames recorded when it was made
  std::vector<std::int16_t> before;
  // What is heard first (from the cursor, the chips started there afresh),
  // and the whole preview, heard once it is ready.
  std::shared_ptr<const PlaySound> first;
  std::vector<std::int16_t> after;
};

// What the window said the cursor was, with the frames recorded by then.
struct CursorReading {
  std::int64_t recorded = 0;
  double position = 0;
};

class StudioChangesWhilePlaying : public StudioSoundTest {
 protected:
  // Plays on, noting the cursor, until it has moved `seconds` further.
  void playOn(double seconds) {
    const double until = playback().position() + seconds;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          readings_.push_back({world_.recorded(), playback().position()});
          return playback().position() >= until || !playback().playing();
        },
        30'000))
        << "the cursor stood still at " << playback().position();
    ASSERT_TRUE(playback().playing()) << "the playing stopped";
  }

  // The frame of the sound heard at recording frame `recorded`, as the
  // cursor readings tell it.
  std::int64_t cursorAt(std::int64_t recorded) const {
    const CursorReading* before = &readings_.front();
    for (const CursorReading& reading : readings_)
      if (reading.recorded <= recorded) before = &reading;
    return std::llround(before->position * kRate) + (recorded - before->recorded);
  }

  // Plays from `from` seconds, makes each change in turn while it plays
  // (the window's thread held up once before, as on a busy machine), then
  // checks the recording: no gap, each change heard, the cursor on the sound.
  void playThrough(std::vector<Change>& changes, double from = 0.0) {
    playback().seek(from);
    world_.waitForTheRecorder();
    window_->spectrogram().setFocus();
    press(Qt::Key_Space);
    ASSERT_TRUE(playback().playing()) << window_->statusText().toStdString();
    playOn(0.4);
    // The window's thread busy for a third of a second: the sound plays on.
    const auto busyUntil = Clock::now() + std::chrono::milliseconds(330);
    while (Clock::now() < busyUntil) {
    }
    playOn(0.4);
    for (Change& change : changes) {
      SCOPED_TRACE(change.what);
      waitForPreview();
      change.before = soundOf(playback(), playback().current());
      change.recordedAt = world_.recorded();
      QSignalSpy ready(window_.get(), &StudioWindow::previewReady);
      change.make();
      change.first = playback().sound(playback().current());
      if (change.newPreview) {
        ASSERT_TRUE(ready.count() > 0 || ready.wait(30'000));
      }
      change.after = soundOf(playback(), playback().current());
      playOn(0.6);
    }
    const std::int64_t pausedAt = world_.recorded();
    window_->spectrogram().setFocus();
    press(Qt::Key_Space);
    EXPECT_FALSE(playback().playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return world_.recorded() > pausedAt + kRate / 5; }, 10'000));
    const std::vector<std::int16_t> heard = world_.stopRecording();

    // No silence where the preview sounds: from the first sound to the pause.
    std::int64_t first = 0;
    while (first < pausedAt && std::abs(heard[first]) < 300) ++first;
    std::int64_t longestGap = 0;
    std::int64_t longestGapAt = 0;
    for (std::int64_t at = first, run = 0; at < pausedAt; ++at) {
      run = std::abs(heard[at]) <= 2 ? run + 1 : 0;
      const bool ends = run > 0 && (at + 1 == pausedAt || std::abs(heard[at + 1]) > 2);
      if (!ends || run <= longestGap) continue;
      // A rest of the text itself is no gap.
      const std::int64_t frame = cursorAt(at - run / 2);
      bool rest = false;
      for (const Change& change : changes)
        rest = rest || (silentAround(change.before, frame, run / 2 + kRate / 50) &&
                        silentAround(change.after, frame, run / 2 + kRate / 50));
      if (!rest) {
        longestGap = run;
        longestGapAt = at - run;
      }
    }
    for (const Change& change : changes)
      std::printf("%s at %.3f s\n", change.what, static_cast<double>(change.recordedAt) / kRate);
    std::printf("longest gap at %.3f s\n", static_cast<double>(longestGapAt) / kRate);
    std::printf("longest gap: %.2f ms\n", 1000.0 * static_cast<double>(longestGap) / kRate);
    EXPECT_LE(longestGap, kRate * 5 / 1000) << "a run of silence in the sound";

    // After each change the new preview is heard by the next one, where the
    // cursor says; the first ten milliseconds more like it than like the old
    // one tell how long it took.
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const Change& change = changes[i];
      SCOPED_TRACE(change.what);
      const std::int64_t end = i + 1 < changes.size() ? changes[i + 1].recordedAt : pausedAt;
      const std::int64_t settled = end - kRate / 10;
      const Match now =
          find(heard, settled, kRate / 20, change.after, cursorAt(settled), kRate / 10);
      EXPECT_GT(now.likeness, 0.95) << "the new preview is not what is heard";
      const Match old =
          find(heard, settled, kRate / 20, change.before, cursorAt(settled), kRate / 10);
      if (old.likeness > 0.95) continue;  // the same sound: a tempo change of a steady chord
      const std::vector<std::int16_t> first = samplesOf(change.first);
      std::int64_t switched = change.recordedAt;
      for (; switched < settled; switched += kRate / 200) {
        const std::int64_t near = cursorAt(switched);
        const double newer =
            std::max(find(heard, switched, kRate / 100, first, near, kRate / 40).likeness,
                     find(heard, switched, kRate / 100, change.after, near, kRate / 40).likeness);
        const Match older = find(heard, switched, kRate / 100, change.before, near, kRate / 40);
        if (newer > 0.98 && newer > older.likeness) break;
      }
      const double latency = static_cast<double>(switched - change.recordedAt) / kRate;
      std::printf("%s heard after %.0f ms\n", change.what, 1000.0 * latency);
      // Well within the time the sound is heard at all on a busy machine.
      EXPECT_LT(latency, 0.5) << "the change was heard late";
    }

    // The cursor shows the frame heard: the recording's last frames at each
    // reading are the preview where the cursor was then.
    std::vector<std::vector<std::int16_t>> firsts;
    for (const Change& change : changes) firsts.push_back(samplesOf(change.first));
    int checked = 0;
    int found = 0;
    for (std::size_t i = 0; i < readings_.size(); i += 5) {
      const CursorReading& reading = readings_[i];
      if (reading.position < from + 0.3) continue;
      std::vector<const std::vector<std::int16_t>*> sounds{&changes.front().before};
      bool settled = true;
      for (std::size_t c = 0; c < changes.size(); ++c) {
        if (reading.recorded < changes[c].recordedAt) break;
        sounds = {&firsts[c], &changes[c].after};
        settled = reading.recorded > changes[c].recordedAt + kRate * 3 / 10;
      }
      if (!settled) continue;
      const std::int64_t count = kRate / 50;
      Match there;
      for (const std::vector<std::int16_t>* sound : sounds) {
        const Match match = find(heard, reading.recorded - count, count, *sound,
                                 std::llround(reading.position * kRate) - count, kRate / 2);
        if (match.likeness > there.likeness) there = match;
      }
      ++checked;
      // Not where a crossfade lies in the stretch compared.
      if (there.likeness < 0.95) continue;
      const double ahead = reading.position - static_cast<double>(there.frame + count) / kRate;
      EXPECT_LT(std::abs(ahead), 0.1) << "the cursor at " << reading.position;
      ++found;
    }
    EXPECT_GT(checked, 5);
    EXPECT_GE(found * 5, checked * 4) << "the sound near the cursor is not the preview";
  }

  std::vector<CursorReading> readings_;
};

// Tempo, detune, channels, chip, the switch to the original and back, and an
// edit of the text, each made while the preview plays, with the window's
// thread held up once as on a busy machine.
TEST_F(StudioChangesWhilePlaying, AreHeardAtOnceAndNeverBreakTheSound) {
  testing_support::writeBytes(dir_.file("song.wav"), chordWave(10.0));
  launch("song.wav");
  ASSERT_FALSE(HasFatalFailure());
  SettingsPanel& panel = window_->settingsPanel();
  auto* tempo = panel.findChild<QLineEdit*>(QStringLiteral("tempo"));
  auto* detune = panel.findChild<QCheckBox*>(QStringLiteral("detune"));
  auto* channels = panel.findChild<QComboBox*>(QStringLiteral("channels"));
  auto* chip = panel.findChild<QComboBox*>(QStringLiteral("chip"));
  ASSERT_TRUE(tempo && detune && channels && chip);
  // The changes start from SCC with five channels.
  QSignalSpy generated(window_.get(), &StudioWindow::generated);
  chip->setCurrentIndex(chip->findText(QStringLiteral("SCC")));
  ASSERT_TRUE(generated.count() > 0 || generated.wait(30'000));
  ASSERT_EQ(channels->currentText(), QStringLiteral("5"));
  waitForPreview();
  QAction* ab = window_->findChild<QAction*>(QStringLiteral("switchAB"));
  ASSERT_NE(ab, nullptr);
  std::vector<Change> changes{
      {"tempo",
       [&] {
         tempo->setFocus();
         tempo->selectAll();
         QTest::keyClicks(tempo, QStringLiteral("150"));
         QTest::keyClick(tempo, Qt::Key_Return);
       }},
      {"detune", [&] { detune->click(); }},
      {"channels", [&] { channels->setCurrentIndex(channels->findText(QStringLiteral("3"))); }},
      {"chip", [&] { chip->setCurrentIndex(chip->findText(QStringLiteral("PSG"))); }},
      {"A/B to the original", [&] { ab->trigger(); }, false},
      {"A/B back to the preview", [&] { ab->trigger(); }, false},
      {"an edit of the text",
       [&] {
         // The whole text becomes one long note, as typed over a selection.
         const std::string letters = channelLetters(window_->preview()->timeline);
         MmlEditor& editor = window_->editor();
         const std::string before = window_->mml();
         editor.selectAll();
         editor.insertPlainText(QString::fromStdString(letters.substr(0, 1) + " V15 O5E%1920"));
         // Taken once typing pauses.
         EXPECT_TRUE(QTest::qWaitFor([&] { return window_->mml() != before; }, 10'000));
       }},
  };

  playThrough(changes);
}

// Five minutes of a three-note chord changing every two seconds, opened as
// an MML text and heard from three and a half minutes in: a new tempo and
// an edit are heard there at once, not once the whole text is rendered.
TEST_F(StudioChangesWhilePlaying, FarIntoAFiveMinuteTextTooAChangeIsHeardAtOnce) {
  std::string text;
  const char* notes[] = {"C%192 D%192 ", "E%192 F%192 ", "G%192 A%192 "};
  for (int channel = 0; channel < 3; ++channel)
    for (int line = 0; line < 15; ++line) {
      text += std::string(1, "456"[channel]) + " V15 O4";
      for (int pair = 0; pair < 5; ++pair) text += notes[channel];
      text += "\n";
    }
  testing_support::writeBytes(dir_.file("long.txt"),
                              std::vector<unsigned char>(text.begin(), text.end()));
  launch("long.txt");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NEAR(playback().length(Playback::Which::preview), 300.0, 1.0);
  auto* tempo = window_->settingsPanel().findChild<QLineEdit*>(QStringLiteral("tempo"));
  ASSERT_NE(tempo, nullptr);
  std::vector<Change> changes{
      {"tempo",
       [&] {
         tempo->setFocus();
         tempo->selectAll();
         QTest::keyClicks(tempo, QStringLiteral("110"));
         QTest::keyClick(tempo, Qt::Key_Return);
       }},
      {"an edit of the text",
       [&] {
         MmlEditor& editor = window_->editor();
         const std::string before = window_->mml();
         editor.selectAll();
         editor.insertPlainText(QStringLiteral("4 V15 O5E%28800\n5 V15 O5G%28800\n"));
         EXPECT_TRUE(QTest::qWaitFor([&] { return window_->mml() != before; }, 10'000));
       }},
  };
  playThrough(changes, 210.0);
}

}  // namespace
}  // namespace studio::ui
