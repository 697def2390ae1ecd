/*
 * Renders each SCC channel from its waveform and volume. The chip's truncated product of sample
 * and volume becomes a 32-step staircase, which is turned into a band-limited table keyed by
 * period, waveform number and volume.
 */
#include "player/scc_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace player {

Waveform builtInWaveform() {
  Waveform wave{};
  for (int j = 0; j < 32; ++j)
    wave[j] =
        static_cast<std::int8_t>(std::lround(127.0 * std::sin(2.0 * std::numbers::pi * j / 32.0)));
  return wave;
}

SccModel::SccModel(const WaveformSet& waveforms)
    : waveforms_(waveforms), builtIn_(builtInWaveform()) {}

const Waveform& SccModel::waveform(int number) const {
  return number < static_cast<int>(waveforms_.size()) ? waveforms_[number] : builtIn_;
}

void SccModel::setRegisters(int channel, const ChannelState& state) {
  registers_[channel] = state;
}

void SccModel::render(int channel, std::span<float> out) {
  const ChannelState& r = registers_[channel];
  const double frequency = frequencyOf(Chip::scc, {r.period, 0});
  // A period below 9 freezes the phase. A zero volume with a valid period still advances it.
  if (r.level == 0 || r.period < 9) {
    std::fill(out.begin(), out.end(), 0.0f);
    oscillators_[channel].advance(r.period < 9 ? 0.0 : frequency, out.size());
    return;
  }
  const int number = r.program < waveforms_.size() ? r.program : 32;  // 32: the built-in
  std::array<double, 32> steps;
  const Waveform& wave = waveform(number);
  // The shift rounds down, so negative samples lose more: 127 at volume 5 gives 635 >> 4 = 39,
  // while -127 gives -40.
  for (int j = 0; j < 32; ++j) steps[j] = ((wave[j] * (r.level & 15)) >> 4) / 128.0;
  // The period takes bits 0..11, the waveform number bits 12..19 and the volume bits 20..23.
  const std::uint64_t key =
      std::uint64_t{r.period} | std::uint64_t(number) << 12 | std::uint64_t(r.level & 15) << 20;
  oscillators_[channel].play(tables_.table(key, frequency, steps), frequency, 1.0f, out);
}

}  // namespace player
