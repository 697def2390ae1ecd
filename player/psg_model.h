#pragma once
// The PSG model: three square-wave tone channels of the AY-3-8910 family at
// 1,789,772.5 Hz.
//
// Models: the tone f = 111,860.78125 / P for period register P; the 4-bit
// logarithmic level, from the measured AY table (983 ohm load, the
// measurements published with MAME's AY notes): the preview should sound like
// the machines people will play the text on, and those chips deviate from the
// ideal 3 dB ladder by up to 5 dB in the middle levels; a phase that runs on
// across period changes, as the chip's counter does. Output: a band-limited
// square (harmonics below 20 kHz, see periodic_table.h) swinging +-0.8 at
// level 15, without the unipolar output's DC.
//
// Leaves out: noise, the envelope generator (the text never uses them), the
// output's nonlinear mixing of channels, and a period change waiting for the
// next edge (here it takes effect at the start of the sixtieth).

#include <array>

#include "player/chip_model.h"
#include "player/periodic_table.h"

namespace player {

class PsgModel : public ChipModel {
 public:
  // Output level by 4-bit register value, level 15 = 1.
  static const std::array<double, 16> kLevels;

  void setRegisters(int channel, const ChannelState& state) override;
  void render(int channel, std::span<float> out) override;

 private:
  PeriodicTables tables_;
  std::array<ChannelState, 3> registers_{};
  std::array<TableOscillator, 3> oscillators_{};
};

}  // namespace player
