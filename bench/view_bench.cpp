// view_bench: times the --plot step of both tools on ten minutes of stereo
// music analysed at 1/60 s, and reports the memory the steps take beyond what
// the process held before them. The analysis runs in a child process, so that
// its memory does not hide the pictures'.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/analysis_job.h"
#include "analyser/messages.h"
#include "fast_test_sounds.h"
#include "generator/conversion.h"
#include "generator/messages.h"
#include "peak_memory.h"
#include "steps/plot_step.h"
#include "support/quiet_host.h"
#include "support/wave_builder.h"
#include "view/sound_input.h"
#include "view/spectrogram.h"

namespace {

namespace sounds = testing_support;

// Paths that prepare() fills before any benchmark runs, and the played track the conversion left,
// which the piano-roll steps draw.
struct Fixture {
  std::string folder, wav, dat, txt;
  generator::PlayedTrack played;
};
// Global so that the benchmark functions, which take only their State, can reach the sound, track
// file, MML text and played track.
Fixture fixture;

// Hosts the analysis and the conversion alike, keeping the last message.
class SilentHost : public testing_support::QuietHost, public generator::MessageSink {
 public:
  // This one definition overrides every base that declares this virtual with the same signature,
  // and forwards to QuietHost's, which keeps the text.
  void showMessage(const std::string& text, bool warning) override {
    QuietHost::showMessage(text, warning);
  }
};

// The child's analysis and the spectrogram step both use these controls, so the picture is drawn
// with the same path and unit 60 the track file was made with.
analyser::AnalysisControls controls() {
  analyser::AnalysisControls c;
  c.pathText = fixture.wav;
  c.unit = 60;
  return c;
}

// Ten minutes of stereo music, its track file at 1/60 s with stagger, and
// the MML text of five FM channels.
bool prepare() {
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's writable buffer from
  // data().
  std::string pattern = (std::filesystem::temp_directory_path() / "view-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  fixture.folder = pattern;
  fixture.wav = fixture.folder + "/music.wav";
  fixture.dat = fixture.folder + "/music.dat";
  fixture.txt = fixture.folder + "/music.txt";
  // The paths are set before the fork so that the child sees them; the wave and the analysis live
  // only in the child, and their memory goes when it exits.
  const pid_t child = ::fork();
  // _exit ends the child without running this process's static destructors or atexit handlers,
  // reporting 0 only when the analysis finished.
  if (child == 0) {
    sounds::WaveSpec shape;
    shape.channels = 2;
    shape.samples = sounds::stereoFrom(sounds::musicLike(600.0, 7));
    const std::vector<unsigned char> bytes = sounds::buildWave(shape);
    std::ofstream(fixture.wav, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    SilentHost host;
    analyser::Analyser analyser(host);
    ::_exit(analyser.runAnalysisJob(controls()) == analyser::JobOutcome::finished ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal or exiting with 1 both make preparation fail.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;

  // The conversion runs here rather than in the child, because lastPlayedTrack must stay in this
  // process for the piano-roll benchmarks.
  SilentHost sink;
  generator::Generator generator(sink);
  generator::GenerationControls c;
  c.pathText = fixture.dat;
  c.unit = 60;
  c.pitchSort = false;
  if (generator.runConversion(c) != generator::ConversionOutcome::finished) return false;
  fixture.played = generator.lastPlayedTrack();
  return true;
}

// takeOptions reads an argc/argv pair as main gets it, so the program name goes first; argv points
// into `words`, which lives until this function returns.
steps::PlotStep stepWith(std::vector<std::string> words, bool allowOver) {
  steps::PlotStep step("view_bench", allowOver);
  words.insert(words.begin(), "view_bench");
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  step.takeOptions(static_cast<int>(argv.size()), argv.data());
  return step;
}

// A nonempty string from drawSpectrogram is the problem, and it marks the run as failed.
void BM_SpectrogramPlotStep(benchmark::State& state) {
  steps::PlotStep step = stepWith({"--plot"}, false);
  for (auto _ : state)
    if (!step.drawSpectrogram(controls(), fixture.wav, fixture.dat).empty())
      state.SkipWithError("no picture");
}
// Three fixed iterations; process CPU time counts every thread the step starts, while the reported
// time is wall-clock time.
BENCHMARK(BM_SpectrogramPlotStep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Draws the piano roll of the played track alone, with only --plot given.
void BM_PianoRollPlotStep(benchmark::State& state) {
  steps::PlotStep step = stepWith({"--plot"}, true);
  for (auto _ : state)
    if (!step.drawPianoRoll(fixture.played, fixture.txt).empty()) state.SkipWithError("no picture");
}
BENCHMARK(BM_PianoRollPlotStep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Same as the piano roll above, but --plot-over names the sound file as well.
void BM_PianoRollOverSoundPlotStep(benchmark::State& state) {
  steps::PlotStep step = stepWith({"--plot-over", fixture.wav}, true);
  for (auto _ : state)
    if (!step.drawPianoRoll(fixture.played, fixture.txt).empty()) state.SkipWithError("no picture");
}
BENCHMARK(BM_PianoRollOverSoundPlotStep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The parts: reading the sound, and its spectrogram alone at the picture's size.
void BM_ReadSound(benchmark::State& state) {
  // A fresh MonoSound each iteration, so every read starts from empty.
  for (auto _ : state) {
    view::MonoSound sound;
    benchmark::DoNotOptimize(view::readSound(fixture.wav, sound));
  }
}
BENCHMARK(BM_ReadSound)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The sound is read once outside the loop; t1 covers its whole length, the grid is 1470 columns by
// 800 rows, and the benchmark argument (1 or 2) sets the threads.
void BM_Spectrogram(benchmark::State& state) {
  view::MonoSound sound;
  view::readSound(fixture.wav, sound);
  view::SpectrogramRequest request;
  request.t1 = sound.seconds();
  request.columns = 1470;
  request.rows = 800;
  request.threads = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(view::computeSpectrogram(sound, request).peak);
}
BENCHMARK(BM_Spectrogram)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

// Initialize runs first so that it takes the benchmark's own flags out of argc and argv.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The fixture must exist before any benchmark runs, since every benchmark reads it.
  if (!prepare()) {
    std::fprintf(stderr, "view_bench: the sound, its track file or its MML text failed\n");
    return 1;
  }
  // The offscreen platform must be set before the QGuiApplication is built, so that drawing needs
  // no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Only the program name goes to Qt, whatever arguments were left over.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  // Taken after setup, so the difference printed afterwards is what the steps added to the peak.
  const double before = peakMemoryMegabytes();
  benchmark::RunSpecifiedBenchmarks();
  std::printf("peak memory: %.0f MB before the steps, %.0f MB after (%.0f MB more)\n", before,
              peakMemoryMegabytes(), peakMemoryMegabytes() - before);
  benchmark::Shutdown();
  // Removes the temporary folder together with the sound, track file and MML text inside it.
  std::filesystem::remove_all(fixture.folder);
  return 0;
}
