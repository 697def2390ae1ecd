// Reading the files people have: three minutes of 48 kHz stereo, encoded by
// ffmpeg at start-up, read and converted to 44,100 Hz 16-bit as
// tonalyx-cli --convert does (decoding, resampling with libsoxr, rounding).
// The wall-clock time is the figure; the CPU column is that of the whole
// process, as the resampler runs a thread per channel.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sound/sound_reader.h"
#include "support/made_sound.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ffmpeg;

// A three-minute stereo sound with something moving on each side, at 48 kHz.
const testing_support::TempDir& folder() {
  static const testing_support::TempDir dir;
  return dir;
}

std::string made(const std::string& name, const std::string& codec) {
  const std::string path = folder().file(name);
  static const bool source = testing_support::runIn(
      folder(), ffmpeg("-f lavfi -i \"aevalsrc=0.3*sin(2*PI*(300+80*sin(t))*t)|"
                       "0.3*sin(2*PI*(450+60*sin(1.3*t))*t):s=48000:d=180\" -c:a pcm_s16le "
                       "music.wav"));
  if (!source || !testing_support::runIn(folder(), ffmpeg("-i music.wav " + codec + " " + name)))
    std::fprintf(stderr, "cannot make %s: ffmpeg is needed\n", path.c_str());
  return path;
}

void readAndConvert(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const sound::SoundSamples read = sound::readSound(path);
    if (!read.error.empty()) state.SkipWithError(read.error.c_str());
    benchmark::DoNotOptimize(read.samples.data());
  }
  state.SetLabel("3 min, 48 kHz stereo");
}

void BM_ReadAacM4a(benchmark::State& state) {
  static const std::string path = made("music.m4a", "-c:a aac -b:a 160k");
  readAndConvert(state, path);
}
BENCHMARK(BM_ReadAacM4a)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

void BM_ReadOpusWebm(benchmark::State& state) {
  static const std::string path = made("music.webm", "-c:a libopus -b:a 128k");
  readAndConvert(state, path);
}
BENCHMARK(BM_ReadOpusWebm)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

void BM_ReadMp3(benchmark::State& state) {
  static const std::string path = made("music.mp3", "-c:a libmp3lame -b:a 192k");
  readAndConvert(state, path);
}
BENCHMARK(BM_ReadMp3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

void BM_ReadWave(benchmark::State& state) {
  static const std::string path = made("music24.wav", "-c:a pcm_s24le");
  readAndConvert(state, path);
}
BENCHMARK(BM_ReadWave)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
