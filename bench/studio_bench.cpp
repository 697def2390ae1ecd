// The studio's answer to a generation setting: from the kept analysis of a
// three-minute sound to the new MML text and the preview heard from the
// cursor. The sound output adds what it holds ahead (a tenth of a second)
// before it is heard.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "analyser/analysis_job.h"
#include "analyser/messages.h"
#include "fast_test_sounds.h"
#include "generator/settings.h"
#include "studio/generation.h"
#include "studio/mml_text.h"
#include "studio/preview_render.h"
#include "studio/studio_settings.h"
#include "studio/work_folder.h"
#include "support/quiet_host.h"
#include "support/wave_builder.h"

namespace {

using SilentHost = testing_support::QuietHost;

// A three-minute music-like sound, analysed once as the studio does on opening.
struct AnalysedSound {
  AnalysedSound() {
    testing_support::WaveSpec shape;
    shape.samples = testing_support::musicLike(180.0, 12);
    const std::vector<unsigned char> bytes = testing_support::buildWave(shape);
    const std::string wave(bytes.begin(), bytes.end());
    SilentHost host;
    analyser::Analyser analyser(host);
    ok = analyser.runAnalysisJob(
             studio::analysisControls(studio::StudioSettings{}, "three-minutes.wav"),
             {wave, folder.trackPath()}) == analyser::JobOutcome::finished;
    if (!ok) std::fprintf(stderr, "studio_bench: the analysis failed: %s\n", host.message.c_str());
  }
  studio::WorkFolder folder;
  bool ok = false;
};

AnalysedSound& analysed() {
  static AnalysedSound sound;
  return sound;
}

// Each iteration is one change of chip, as a user flipping between them.
void BM_RegenerateMml(benchmark::State& state) {
  AnalysedSound& sound = analysed();
  if (!sound.ok) {
    state.SkipWithError("no analysis");
    return;
  }
  studio::StudioSettings settings;
  settings.detune = state.range(0) != 0;
  const studio::Chip chips[] = {studio::Chip::psg, studio::Chip::scc, studio::Chip::fm};
  int turn = 0;
  for (auto _ : state) {
    settings.chip = chips[turn++ % 3];
    const studio::Generation generation =
        studio::generateMml(settings, sound.folder.trackPath(), settings.unit);
    if (!generation.ok) state.SkipWithError(generation.message.c_str());
    benchmark::DoNotOptimize(generation.mml.data());
  }
}
BENCHMARK(BM_RegenerateMml)->Arg(0)->Arg(1)->ArgName("detune")->Unit(benchmark::kMillisecond);

const studio::Chip kChips[] = {studio::Chip::psg, studio::Chip::scc, studio::Chip::fm};

// A change while the preview plays, up to the samples the sound output takes
// next: the MML text, its layout, and the first half second rendered from
// the cursor (a minute in), as the worker renders it. The argument is the chip.
void BM_ChangeToAudiblePreview(benchmark::State& state) {
  AnalysedSound& sound = analysed();
  if (!sound.ok) {
    state.SkipWithError("no analysis");
    return;
  }
  studio::StudioSettings settings;
  settings.chip = kChips[state.range(0)];
  for (auto _ : state) {
    const studio::Generation generation =
        studio::generateMml(settings, sound.folder.trackPath(), settings.unit);
    player::Timeline timeline;
    const std::string problem = studio::layOutPreview(generation.mml, 120, 0, timeline);
    if (!generation.ok || !problem.empty()) state.SkipWithError("no preview");
    const std::shared_ptr<studio::PlaySound> heard =
        studio::previewSoundFrom(timeline, 60 * player::kSampleRate);
    player::ChannelSet all{};
    all.fill(true);
    studio::renderHeard(timeline, all, *heard, [] { return true; });
    benchmark::DoNotOptimize(heard.get());
  }
}
BENCHMARK(BM_ChangeToAudiblePreview)
    ->DenseRange(0, 2)
    ->ArgName("chip")
    ->Unit(benchmark::kMillisecond);

// An edit of the MML text, once typing has paused: the edited text read and
// laid out (with where each line sounds, for the editor), and the first half
// second rendered from the cursor (a minute in), as the worker renders it.
// The argument is the chip.
void BM_EditToAudiblePreview(benchmark::State& state) {
  AnalysedSound& sound = analysed();
  if (!sound.ok) {
    state.SkipWithError("no analysis");
    return;
  }
  studio::StudioSettings settings;
  settings.chip = kChips[state.range(0)];
  const studio::Generation generation =
      studio::generateMml(settings, sound.folder.trackPath(), settings.unit);
  // A note more at the end of a line half way down the text.
  std::string edited = generation.mml;
  const std::size_t middle = edited.find("\r\n", edited.size() / 2);
  if (!generation.ok || middle == std::string::npos) {
    state.SkipWithError("no text");
    return;
  }
  edited.insert(middle, "C%12");
  for (auto _ : state) {
    const studio::MmlLayout layout = studio::layOutMml(edited, 120, 0);
    if (!layout.ok) state.SkipWithError(layout.problem.what.c_str());
    const std::shared_ptr<studio::PlaySound> heard =
        studio::previewSoundFrom(layout.timeline, 60 * player::kSampleRate);
    player::ChannelSet all{};
    all.fill(true);
    studio::renderHeard(layout.timeline, all, *heard, [] { return true; });
    benchmark::DoNotOptimize(heard.get());
  }
}
BENCHMARK(BM_EditToAudiblePreview)
    ->DenseRange(0, 2)
    ->ArgName("chip")
    ->Unit(benchmark::kMillisecond);

// The whole three-minute preview with its stems, which follows the part
// heard first on the worker thread.
void BM_WholePreview(benchmark::State& state) {
  AnalysedSound& sound = analysed();
  if (!sound.ok) {
    state.SkipWithError("no analysis");
    return;
  }
  studio::StudioSettings settings;
  settings.chip = kChips[state.range(0)];
  const studio::Generation generation =
      studio::generateMml(settings, sound.folder.trackPath(), settings.unit);
  player::Timeline timeline;
  if (!studio::layOutPreview(generation.mml, 120, 0, timeline).empty()) {
    state.SkipWithError("no preview");
    return;
  }
  for (auto _ : state) {
    const player::Rendering rendering = studio::renderPreview(timeline);
    benchmark::DoNotOptimize(rendering.mix.data());
  }
}
BENCHMARK(BM_WholePreview)->DenseRange(0, 2)->ArgName("chip")->Unit(benchmark::kMillisecond);

}  // namespace
