// The studio under a real X server, heard through a real sound server: the
// test starts Xvfb and a PulseAudio server with a null sink, opens a sound
// from the command line, waits for the analysis, plays a second with Space
// and records what reaches the sink from its monitor. That recording must be
// the chip preview, not silence and not the original.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "studio/ui/studio_launch.h"
#include "studio/ui/studio_window.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"
#include "window_fakes.h"

namespace studio::ui {
namespace {

using testing_support::TempDir;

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

// Three seconds of a chord: enough for the analysis to find voices at once.
std::vector<unsigned char> chordWave() {
  testing_support::WaveSpec spec;
  for (int i = 0; i < 3 * 44'100; ++i) {
    const double t = i / 44'100.0;
    double v = 0;
    for (double f : {261.63, 329.63, 392.0, 523.25}) v += 0.2 * std::sin(6.283185307179586 * f * t);
    spec.samples.push_back(static_cast<std::int16_t>(std::lround(v * 20'000)));
  }
  return testing_support::buildWave(spec);
}

std::vector<std::int16_t> readRaw(const std::string& path) {
  const std::vector<unsigned char> bytes = testing_support::readBytes(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return samples;
}

double rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The best normalised correlation of a tenth of a second from `heard`
// (stereo), a quarter into it, with `sound` (stereo) in its first 1.5 s.
double bestMatch(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& sound) {
  const std::size_t frames = heard.size() / 2;
  const std::size_t piece = std::min<std::size_t>(frames / 2, 4'410);  // up to 0.1 s
  const std::size_t from = frames / 4;
  // The second played starts at the sound's beginning.
  const std::size_t lags = std::min(sound.size() / 2, std::size_t{66'150});
  double best = 0;
  for (std::size_t lag = 0; lag + piece <= lags; ++lag) {
    double dot = 0, a = 0, b = 0;
    for (std::size_t i = 0; i < piece; ++i) {
      const double x = heard[2 * (from + i)];
      const double y = sound[2 * (lag + i)];
      dot += x * y;
      a += x * x;
      b += y * y;
    }
    if (a > 0 && b > 0) best = std::max(best, dot / std::sqrt(a * b));
  }
  return best;
}

TEST(StudioSound, PlaysASecondOfThePreviewIntoTheSoundServer) {
  TempDir dir;
  const std::string runtime = dir.file("pulse");
  std::filesystem::create_directories(runtime);
  const std::string socket = runtime + "/native";

  // Xvfb picks a free display and writes its number to the pipe.
  int numbers[2];
  ASSERT_EQ(::pipe(numbers), 0);
  Child display({"Xvfb", "-displayfd", std::to_string(numbers[1]), "-nolisten", "tcp", "-screen",
                 "0", "1280x800x24"});
  ::close(numbers[1]);
  char number[16] = {};
  const ssize_t got = ::read(numbers[0], number, sizeof number - 1);
  ::close(numbers[0]);
  ASSERT_GT(got, 0) << "Xvfb did not start";
  std::string displayName(number, std::strcspn(number, "\n"));
  displayName.insert(displayName.begin(), ':');
  Child server({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                "--load=module-null-sink sink_name=studio_test",
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
  ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  ::setenv("DISPLAY", displayName.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); }, 10'000))
      << "the PulseAudio server did not start";
  // An idle null sink renders two seconds of silence ahead; once the recorder
  // asks for a short latency, what it rendered drains within that time.
  const auto recordingFrom = std::chrono::steady_clock::now();
  Child recorder({"parec", "-d", "studio_test.monitor", "--raw", "--format=s16le", "--rate=44100",
                  "--channels=2", "--latency-msec=20"},
                 dir.file("heard.raw"));

  testing_support::writeBytes(dir.file("song.wav"), chordWave());
  int argc = 1;
  char name[] = "tonalyx-studio";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QSettings store(QString::fromStdString(dir.file("studio.ini")), QSettings::IniFormat);
  testing_support::ScriptedChooser files;
  const auto window =
      launchStudio({QStringLiteral("tonalyx-studio"), QString::fromStdString(dir.file("song.wav"))},
                   files, store);
  QSignalSpy ended(window.get(), &StudioWindow::analysisEnded);
  QSignalSpy previewed(window.get(), &StudioWindow::previewReady);
  ASSERT_TRUE(ended.wait(60'000));
  ASSERT_TRUE(ended.front().front().toBool()) << window->statusText().toStdString();
  ASSERT_TRUE(previewed.count() > 0 || previewed.wait(60'000));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Xvfb runs no window manager to give the window the focus.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(window->playback().hasSound(Playback::Which::preview));
  EXPECT_EQ(window->playback().current(), Playback::Which::preview);

  while (std::chrono::steady_clock::now() - recordingFrom < std::chrono::milliseconds(2'500))
    QTest::qWait(50);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                  Qt::Key_Space);
  EXPECT_TRUE(window->playback().playing()) << window->statusText().toStdString();
  QTest::qWait(1'000);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                  Qt::Key_Space);
  EXPECT_FALSE(window->playback().playing());
  QTest::qWait(1'000);
  EXPECT_TRUE(recorder.running()) << "parec ended early";
  recorder.stop();

  const std::vector<std::int16_t> heard = readRaw(dir.file("heard.raw"));
  ASSERT_GT(heard.size(), 44'100u) << "less than half a second reached the sink; parec said: "
                                   << testing_support::readText(dir.file("heard.raw.log"));
  EXPECT_GT(rms(heard), 300.0) << "silence reached the sink";
  const double preview = bestMatch(heard, window->playback().sound(Playback::Which::preview));
  const double original = bestMatch(heard, window->playback().sound(Playback::Which::original));
  EXPECT_GT(preview, 0.9);
  EXPECT_GT(preview, original) << "what was heard is closer to the original";
}

}  // namespace
}  // namespace studio::ui
