#include "studio/preview_render.h"

#include <algorithm>
#include <cmath>

#include "player/mml_reader.h"
#include "steps/preview_step.h"

namespace studio {

std::string layOutPreview(const std::string& mml, int tempo, int compensation,
                          player::Timeline& timeline) {
  return steps::layOutText(mml, "MML", tempo, compensation, timeline);
}

player::Rendering renderPreview(const player::Timeline& timeline) {
  player::ChannelSet all{};
  all.fill(true);
  return player::renderTimeline(timeline, {}, all, true);
}

std::vector<std::int16_t> renderStretch(const player::Timeline& timeline, double from,
                                        double seconds) {
  const std::int64_t first =
      std::clamp<std::int64_t>(std::llround(from * 60), 0, timeline.sixtieths);
  const std::int64_t last =
      std::clamp<std::int64_t>(first + std::llround(seconds * 60), first, timeline.sixtieths);
  player::Timeline part;
  part.sixtieths = last - first;
  for (const player::ChannelTimeline& channel : timeline.channels) {
    player::ChannelTimeline cut{channel.slot,
                                {channel.states.begin() + first, channel.states.begin() + last}};
    // A note already sounding starts again where the stretch starts.
    if (!cut.states.empty() && cut.states.front().keyOn) cut.states.front().keyed = true;
    part.channels.push_back(std::move(cut));
  }
  player::ChannelSet all{};
  all.fill(true);
  return player::renderTimeline(part, {}, all, false).mix;
}

std::vector<std::int16_t> mixAudible(const player::Rendering& rendering,
                                     const player::ChannelSet& audible) {
  bool everyOne = true;
  for (const player::Stem& stem : rendering.stems) everyOne = everyOne && audible[stem.slot];
  if (everyOne) return rendering.mix;
  std::vector<std::int32_t> sum(rendering.mix.size());
  for (const player::Stem& stem : rendering.stems) {
    if (!audible[stem.slot]) continue;
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += stem.samples[i];
  }
  std::vector<std::int16_t> mix(sum.size());
  for (std::size_t i = 0; i < sum.size(); ++i)
    mix[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32767, 32767));
  return mix;
}

std::string channelLetters(const player::Timeline& timeline) {
  std::string letters;
  for (const player::ChannelTimeline& channel : timeline.channels)
    letters += player::kChannelLetters[channel.slot];
  return letters;
}

}  // namespace studio
