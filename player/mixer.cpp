#include "player/mixer.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

std::int16_t toSample(float value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -32767.0f, 32767.0f)));
}

}  // namespace

std::string readChannelLetters(std::string_view letters, ChannelSet& set) {
  for (char letter : letters) {
    const int slot = channelSlot(letter);
    if (slot < 0) return std::string("'") + letter + "' is not a channel letter (1-9, a-d)";
    set[slot] = true;
  }
  return {};
}

ChannelSet audibleChannels(const ChannelSet& muted, const ChannelSet& soloed) {
  const bool anySolo = std::find(soloed.begin(), soloed.end(), true) != soloed.end();
  ChannelSet audible{};
  for (int slot = 0; slot < kChannelSlots; ++slot)
    audible[slot] = anySolo ? soloed[slot] : !muted[slot];
  return audible;
}

double channelGain(const Timeline& timeline) {
  bool used[3] = {false, false, false};
  for (const ChannelTimeline& channel : timeline.channels)
    used[static_cast<int>(chipOfSlot(channel.slot))] = true;
  const int channels = (used[0] ? 3 : 0) + (used[1] ? 5 : 0) + (used[2] ? 5 : 0);
  return 32767.0 / (kChannelPeak * std::max(1, channels));
}

Rendering renderTimeline(const Timeline& timeline, const WaveformSet& waveforms,
                         const ChannelSet& audible, bool withStems) {
  std::array<std::unique_ptr<ChipModel>, 3> models;
  std::vector<int> heard;  // indices into timeline.channels
  for (int i = 0; i < static_cast<int>(timeline.channels.size()); ++i) {
    const int slot = timeline.channels[i].slot;
    if (!audible[slot]) continue;
    heard.push_back(i);
    auto& model = models[static_cast<int>(chipOfSlot(slot))];
    if (!model) model = makeChipModel(chipOfSlot(slot), waveforms);
  }
  const std::size_t total = static_cast<std::size_t>(timeline.sixtieths) * kSamplesPerSixtieth;
  Rendering rendering;
  rendering.mix.resize(total);
  if (withStems)
    for (int i : heard)
      rendering.stems.push_back({timeline.channels[i].slot, std::vector<std::int16_t>(total)});
  const float gain = static_cast<float>(channelGain(timeline));
  std::array<float, kSamplesPerSixtieth> channelBuffer;
  std::array<float, kSamplesPerSixtieth> mixBuffer;
  for (std::int64_t s = 0; s < timeline.sixtieths; ++s) {
    mixBuffer.fill(0.0f);
    const std::size_t first = static_cast<std::size_t>(s) * kSamplesPerSixtieth;
    for (std::size_t h = 0; h < heard.size(); ++h) {
      const ChannelTimeline& channel = timeline.channels[heard[h]];
      ChipModel& model = *models[static_cast<int>(chipOfSlot(channel.slot))];
      const int chipChannel = chipChannelOfSlot(channel.slot);
      model.setRegisters(chipChannel, channel.states[static_cast<std::size_t>(s)]);
      model.render(chipChannel, channelBuffer);
      for (int n = 0; n < kSamplesPerSixtieth; ++n) {
        channelBuffer[n] *= gain;
        mixBuffer[n] += channelBuffer[n];
      }
      if (withStems) {
        std::int16_t* stem = rendering.stems[h].samples.data() + first;
        for (int n = 0; n < kSamplesPerSixtieth; ++n) stem[n] = toSample(channelBuffer[n]);
      }
    }
    for (int n = 0; n < kSamplesPerSixtieth; ++n) rendering.mix[first + n] = toSample(mixBuffer[n]);
  }
  return rendering;
}

}  // namespace player
