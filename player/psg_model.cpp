/*
 * Keeps each channel's latest registers and renders them as a table-driven square wave whose gain
 * is that level's entry in kLevels.
 */
#include "player/psg_model.h"

#include <algorithm>

namespace player {

const std::array<double, 16> PsgModel::kLevels = {0.0,    0.0115, 0.0162, 0.0240, 0.0346, 0.0504,
                                                  0.0719, 0.1123, 0.1337, 0.2147, 0.3030, 0.3836,
                                                  0.5083, 0.6519, 0.8141, 1.0};

namespace {
// High for the half cycle centred on phase 0, so a first note starts mid-level.
constexpr std::array<double, 4> kSquare = {0.8, -0.8, -0.8, 0.8};
}  // namespace

void PsgModel::setRegisters(int channel, const ChannelState& state) {
  registers_[channel] = state;
}

void PsgModel::render(int channel, std::span<float> out) {
  const ChannelState& r = registers_[channel];
  const double frequency = r.period == 0 ? 0.0 : frequencyOf(Chip::psg, {r.period, 0});
  // Silence still advances the oscillator, so a note after a rest resumes at the phase the chip's
  // counter would have reached.
  if (r.level == 0 || frequency == 0.0) {
    std::fill(out.begin(), out.end(), 0.0f);
    oscillators_[channel].advance(frequency, out.size());
    return;
  }
  // The period alone keys the table, because the square's steps never change and the frequency
  // follows from the period.
  const float* table = tables_.table(r.period, frequency, kSquare);
  oscillators_[channel].play(table, frequency, static_cast<float>(kLevels[r.level & 15]), out);
}

}  // namespace player
