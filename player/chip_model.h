#pragma once
// The one interface of the three chip models: registers in, once a sixtieth,
// and each channel's sound out at 44,100 Hz. A channel's output is centred on
// zero and stays within +-1.2, which the mixer's gains rely on.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "player/mml_reader.h"
#include "player/timeline.h"

namespace player {

inline constexpr int kSampleRate = 44'100;
inline constexpr double kChannelPeak = 1.2;

// SCC waveforms by number: 32 signed samples each.
using Waveform = std::array<std::int8_t, 32>;
using WaveformSet = std::vector<Waveform>;  // index = @ number; missing ones play waveform 0

class ChipModel {
 public:
  virtual ~ChipModel() = default;
  // The registers of chip channel `channel` for the coming sixtieth.
  virtual void setRegisters(int channel, const ChannelState& state) = 0;
  // The channel's next out.size() samples.
  virtual void render(int channel, std::span<float> out) = 0;
};

// The built-in SCC waveform 0: one cycle of a sine, peak 127.
Waveform builtInWaveform();

std::unique_ptr<ChipModel> makeChipModel(Chip chip, const WaveformSet& waveforms);

}  // namespace player
