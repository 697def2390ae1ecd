#pragma once
// Drives the chip models sixtieth by sixtieth and mixes their channels at
// fixed gains. The gain of every channel is 32,767 / (1.2 x the channels of
// the chips the text uses): each model's output stays within +-1.2, so all
// channels at their loudest together cannot clip, and the same text always
// gives the same samples. Stems hold each channel alone at its gain in the
// mix; the mix is their sum before rounding, so the stems add up to it within
// half a step per stem.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/chip_model.h"
#include "player/timeline.h"

namespace player {

using ChannelSet = std::array<bool, kChannelSlots>;

// Reads channel letters such as "14a" (either case) into a set; returns the
// problem, empty when every character is a channel letter.
std::string readChannelLetters(std::string_view letters, ChannelSet& set);

// The channels heard: all but the muted ones, or, when any is soloed, the
// soloed ones only.
ChannelSet audibleChannels(const ChannelSet& muted, const ChannelSet& soloed);

struct Stem {
  int slot = 0;
  std::vector<std::int16_t> samples;
};

struct Rendering {
  std::vector<std::int16_t> mix;
  std::vector<Stem> stems;  // one per audible channel of the text, when asked for
};

double channelGain(const Timeline& timeline);

Rendering renderTimeline(const Timeline& timeline, const WaveformSet& waveforms,
                         const ChannelSet& audible, bool withStems);

}  // namespace player
