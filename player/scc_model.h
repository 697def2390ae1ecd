#pragma once
// The SCC model: five wavetable channels of the K051649 at 1,789,772.5 Hz.
//
// Models: one 32-sample cycle of the channel's waveform per
// 111,860.78125 / (P + 1) Hz; the 4-bit linear volume as the chip applies it,
// (sample x volume) / 16 with the low four bits dropped, so that quiet notes
// keep the chip's coarser steps. Output: that staircase band-limited to
// 20 kHz (periodic_table.h), without its mean, 1/128 per chip step.
// Every channel plays the waveform of its own @ number; numbers without a
// table given play the built-in waveform, one cycle of a sine (peak 127): the
// analysis decomposes sound into sinusoids, so a sine plays back what it
// measured with the least colour of its own.
//
// Leaves out: the plain chip's sharing of one table by channels 4 and 5 (the
// VGM log, which drives a real chip model, keeps it), periods of 8 and below
// (never written: the timeline clamps at 9), and a waveform write taking
// effect mid-cycle.

#include <array>

#include "player/chip_model.h"
#include "player/periodic_table.h"

namespace player {

class SccModel : public ChipModel {
 public:
  explicit SccModel(const WaveformSet& waveforms);
  void setRegisters(int channel, const ChannelState& state) override;
  void render(int channel, std::span<float> out) override;

 private:
  const Waveform& waveform(int number) const;

  WaveformSet waveforms_;
  Waveform builtIn_;
  PeriodicTables tables_;
  std::array<ChannelState, 5> registers_{};
  std::array<TableOscillator, 5> oscillators_{};
};

}  // namespace player
