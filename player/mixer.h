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
#include <functional>
#include <memory>
#include <span>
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

// `stopped`, when given, is asked now and then; once it says yes the
// rendering ends early, incomplete.
Rendering renderTimeline(const Timeline& timeline, const WaveformSet& waveforms,
                         const ChannelSet& audible, bool withStems,
                         const std::function<bool()>& stopped = {});

// Renders a timeline a sixtieth at a time from any sixtieth on, so that a
// caller can hand out what is done or stop early (the studio plays a preview
// while it renders). From a later sixtieth than the first, the chips start
// afresh there and a note already sounding starts again. `timeline` must
// outlive the renderer.
class TimelineRenderer {
 public:
  TimelineRenderer(const Timeline& timeline, const WaveformSet& waveforms,
                   const ChannelSet& audible, std::int64_t from = 0);
  ~TimelineRenderer();

  std::int64_t next() const { return next_; }
  bool done() const { return next_ >= timeline_.sixtieths; }
  // The heard channels' indices in timeline.channels, in stem order.
  const std::vector<int>& heard() const { return heard_; }
  // The next sixtieth: the mix into `mix` and, unless `stems` is empty, each
  // heard channel alone into stems[h]; kSamplesPerSixtieth samples each.
  void renderSixtieth(std::int16_t* mix, std::span<std::int16_t* const> stems = {});

 private:
  const Timeline& timeline_;
  std::array<std::unique_ptr<ChipModel>, 3> models_;
  std::vector<int> heard_;
  float gain_ = 0;
  std::int64_t from_ = 0;
  std::int64_t next_ = 0;
};

}  // namespace player
