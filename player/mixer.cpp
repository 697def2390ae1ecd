/*
 * Turns a timeline into 16-bit samples. renderTimeline sizes buffers for the whole timeline and
 * asks a TimelineRenderer for one sixtieth after another. The renderer makes one chip model per
 * chip that a heard channel uses and feeds each heard channel its state for the sixtieth. It then
 * renders that channel, scales it by one gain and sums it into the mix. Helpers read
 * channel-letter sets, decide which channels are heard and compute the gain.
 */
#include "player/mixer.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

// Clamps to +-32767, never -32768, then rounds halves away from zero.
std::int16_t toSample(float value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -32767.0f, 32767.0f)));
}

}  // namespace

// Letters accumulate into `set`. The first bad letter ends reading, and letters read before it
// stay set.
std::string readChannelLetters(std::string_view letters, ChannelSet& set) {
  for (char letter : letters) {
    const int slot = channelSlot(letter);
    if (slot < 0) return std::string("'") + letter + "' is not a channel letter (1-9, a-d)";
    set[slot] = true;
  }
  return {};
}

ChannelSet audibleChannels(const ChannelSet& muted, const ChannelSet& soloed) {
  // Any soloed channel makes the mute flags irrelevant.
  const bool anySolo = std::find(soloed.begin(), soloed.end(), true) != soloed.end();
  ChannelSet audible{};
  for (int slot = 0; slot < kChannelSlots; ++slot)
    audible[slot] = anySolo ? soloed[slot] : !muted[slot];
  return audible;
}

// Each chip the timeline touches counts with its full channel count, however many of its channels
// appear. The count comes from the whole timeline, not the audible channels, so muting or soloing
// never changes a channel's level. An empty timeline divides by 1.
double channelGain(const Timeline& timeline) {
  bool used[3] = {false, false, false};
  for (const ChannelTimeline& channel : timeline.channels)
    used[static_cast<int>(chipOfSlot(channel.slot))] = true;
  const int channels = (used[0] ? 3 : 0) + (used[1] ? 5 : 0) + (used[2] ? 5 : 0);
  return 32767.0 / (kChannelPeak * std::max(1, channels));
}

Rendering renderTimeline(const Timeline& timeline, const WaveformSet& waveforms,
                         const ChannelSet& audible, bool withStems,
                         const std::function<bool()>& stopped) {
  TimelineRenderer renderer(timeline, waveforms, audible);
  const std::size_t total = static_cast<std::size_t>(timeline.sixtieths) * kSamplesPerSixtieth;
  Rendering rendering;
  // Zero-filled, so a rendering stopped early is silent past the last sixtieth done.
  rendering.mix.resize(total);
  if (withStems)
    for (int i : renderer.heard())
      rendering.stems.push_back({timeline.channels[i].slot, std::vector<std::int16_t>(total)});
  std::vector<std::int16_t*> stems(rendering.stems.size());
  while (!renderer.done()) {
    // A second of sound at a time between the questions.
    if (stopped && renderer.next() % 60 == 0 && stopped()) break;
    const std::size_t first = static_cast<std::size_t>(renderer.next()) * kSamplesPerSixtieth;
    for (std::size_t h = 0; h < stems.size(); ++h)
      stems[h] = rendering.stems[h].samples.data() + first;
    renderer.renderSixtieth(rendering.mix.data() + first, stems);
  }
  return rendering;
}

// `from` is clamped to 0..sixtieths. Models are made only for chips with a heard channel and are
// shared by that chip's channels.
TimelineRenderer::TimelineRenderer(const Timeline& timeline, const WaveformSet& waveforms,
                                   const ChannelSet& audible, std::int64_t from)
    : timeline_(timeline),
      gain_(static_cast<float>(channelGain(timeline))),
      from_(std::clamp<std::int64_t>(from, 0, timeline.sixtieths)),
      next_(from_) {
  for (int i = 0; i < static_cast<int>(timeline.channels.size()); ++i) {
    const int slot = timeline.channels[i].slot;
    if (!audible[slot]) continue;
    heard_.push_back(i);
    auto& model = models_[static_cast<int>(chipOfSlot(slot))];
    if (!model) model = makeChipModel(chipOfSlot(slot), waveforms);
  }
}

TimelineRenderer::~TimelineRenderer() = default;

void TimelineRenderer::renderSixtieth(std::int16_t* mix, std::span<std::int16_t* const> stems) {
  std::array<float, kSamplesPerSixtieth> channelBuffer;
  std::array<float, kSamplesPerSixtieth> mixBuffer;
  mixBuffer.fill(0.0f);
  for (std::size_t h = 0; h < heard_.size(); ++h) {
    const ChannelTimeline& channel = timeline_.channels[heard_[h]];
    ChipModel& model = *models_[static_cast<int>(chipOfSlot(channel.slot))];
    const int chipChannel = chipChannelOfSlot(channel.slot);
    ChannelState state = channel.states[static_cast<std::size_t>(next_)];
    // Afresh in the middle of a note: the note starts again here.
    if (next_ == from_ && from_ > 0 && state.keyOn) state.keyed = true;
    model.setRegisters(chipChannel, state);
    model.render(chipChannel, channelBuffer);
    for (int n = 0; n < kSamplesPerSixtieth; ++n) {
      // Gain is applied before summing, so each stem is the same signal the mix adds.
      channelBuffer[n] *= gain_;
      mixBuffer[n] += channelBuffer[n];
    }
    if (!stems.empty())
      for (int n = 0; n < kSamplesPerSixtieth; ++n) stems[h][n] = toSample(channelBuffer[n]);
  }
  for (int n = 0; n < kSamplesPerSixtieth; ++n) mix[n] = toSample(mixBuffer[n]);
  ++next_;
}

}  // namespace player
