// --imitate's speed and memory: ten minutes of sound to MML text for each
// chip, on two threads, at the finest sounding unit (1/60 s, the most
// decisions) and at the default (1/15 s). The sound is the preview of ten
// minutes of three-voice PSG text, a note every 1/15 s on every channel,
// pitch and volume changing. The chip tables are made in the first run and
// shared by the process, as in a batch.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "imitate/imitate.h"
#include "peak_memory.h"
#include "player/mixer.h"
#include "player/mml_reader.h"
#include "player/timeline.h"

namespace {

const std::vector<std::int16_t>& tenMinuteSound() {
  static const std::vector<std::int16_t> sound = [] {
    std::string text;
    unsigned state = 12345;
    for (int line = 0; line < 9600 / 15; ++line)
      for (char letter : std::string("123")) {
        text += letter;
        text += ' ';
        for (int note = 0; note < 15; ++note) {
          state = state * 1103515245u + 12345u;
          const unsigned pick = state >> 16;
          text += 'V' + std::to_string(6 + pick % 10) + 'O' + std::to_string(2 + pick / 10 % 4);
          text += "CDEFGAB"[pick / 40 % 7];
          text += "%6";
        }
        text += "\r\n";
      }
    player::MmlSong song;
    player::readMml(text, "bench.txt", song);
    player::Timeline timeline;
    player::buildTimeline(song, {}, "bench.txt", timeline);
    player::ChannelSet all;
    all.fill(true);
    return player::renderTimeline(timeline, {}, all, false).mix;
  }();
  return sound;
}

void imitateTenMinutes(benchmark::State& state, player::Chip chip, int unit) {
  const std::vector<std::int16_t>& sound = tenMinuteSound();
  imitate::ImitateSettings settings;
  settings.chip = chip;
  settings.channels = chip == player::Chip::psg ? 3 : 5;
  settings.unit = unit;
  settings.threads = 2;
  for (auto _ : state) {
    imitate::Imitation result;
    imitate::imitateSound(sound, settings, nullptr, result);
    benchmark::DoNotOptimize(result.mml.data());
  }
  state.counters["peak_MB"] = peakMemoryMegabytes();
}

void BM_ImitatePsg60(benchmark::State& s) {
  imitateTenMinutes(s, player::Chip::psg, 60);
}
void BM_ImitateScc60(benchmark::State& s) {
  imitateTenMinutes(s, player::Chip::scc, 60);
}
void BM_ImitateFm60(benchmark::State& s) {
  imitateTenMinutes(s, player::Chip::fm, 60);
}
void BM_ImitatePsg15(benchmark::State& s) {
  imitateTenMinutes(s, player::Chip::psg, 15);
}
void BM_ImitateScc15(benchmark::State& s) {
  imitateTenMinutes(s, player::Chip::scc, 15);
}
void BM_ImitateFm15(benchmark::State& s) {
  imitateTenMinutes(s, player::Chip::fm, 15);
}

BENCHMARK(BM_ImitatePsg60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImitateScc60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImitateFm60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImitatePsg15)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImitateScc15)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImitateFm15)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
