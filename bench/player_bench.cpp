// The chip preview's speed: reading and rendering ten minutes of MML text
// for each chip, as the generator writes it (a note every 1/15 s on every
// channel, pitch and volume changing).

#include <benchmark/benchmark.h>

#include <string>

#include "player/mixer.h"
#include "player/mml_reader.h"
#include "player/timeline.h"
#include "player/vgm_writer.h"

namespace {

// Ten minutes at tempo 120: 57,600 ticks a channel, in notes of 6 ticks.
std::string tenMinuteText(const std::string& letters) {
  // There are 640 lines per channel of 15 notes each, 9,600 notes of 6 ticks, which makes 57,600
  // ticks.
  std::string text;
  // A fixed seed for the linear congruential step makes the text identical on every run.
  unsigned state = 12345;
  for (int line = 0; line < 9600 / 15; ++line)
    for (char letter : letters) {
      text += letter;
      text += ' ';
      for (int note = 0; note < 15; ++note) {
        state = state * 1103515245u + 12345u;
        // The high bits choose volume 6 to 15, octave 2 to 5, and the note letter.
        const unsigned pick = state >> 16;
        text += 'V';
        text += std::to_string(6 + pick % 10);
        text += 'O';
        text += std::to_string(2 + pick / 10 % 4);
        text += "CDEFGAB"[pick / 40 % 7];
        text += "%6";
      }
      text += "\r\n";
    }
  return text;
}

// The text is built once, outside the timed loop. Each iteration reads it, builds the timeline and
// renders every channel.
void renderText(benchmark::State& state, const std::string& letters) {
  const std::string text = tenMinuteText(letters);
  player::ChannelSet all;
  all.fill(true);
  for (auto _ : state) {
    player::MmlSong song;
    player::readMml(text, "bench.txt", song);
    player::Timeline timeline;
    player::buildTimeline(song, {}, "bench.txt", timeline);
    const player::Rendering rendering = player::renderTimeline(timeline, {}, all, false);
    benchmark::DoNotOptimize(rendering.mix.data());
  }
}

void BM_TenMinutesFm5(benchmark::State& state) {
  renderText(state, "9abcd");
}
void BM_TenMinutesScc5(benchmark::State& state) {
  renderText(state, "45678");
}
void BM_TenMinutesPsg3(benchmark::State& state) {
  renderText(state, "123");
}

// Reading and the timeline are the same as above, but the VGM bytes are written in place of
// rendering.
void BM_TenMinutesVgmFm5(benchmark::State& state) {
  const std::string text = tenMinuteText("9abcd");
  for (auto _ : state) {
    player::MmlSong song;
    player::readMml(text, "bench.txt", song);
    player::Timeline timeline;
    player::buildTimeline(song, {}, "bench.txt", timeline);
    benchmark::DoNotOptimize(player::vgmBytes(timeline, {}, "bench"));
  }
}

// A fixed count of three iterations bounds each ten-minute case.
BENCHMARK(BM_TenMinutesFm5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenMinutesScc5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenMinutesPsg3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenMinutesVgmFm5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
