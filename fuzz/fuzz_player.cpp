// Reads and renders arbitrary MML text. The first three bytes choose the
// tempo, the compensation and the channels heard; the rest is the text.
// Renders are capped at ten seconds so that each input stays quick.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/compare.h"
#include "player/mixer.h"
#include "player/mml_reader.h"
#include "player/timeline.h"
#include "player/vgm_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 1 << 16) return 0;
  player::TimingSettings timing;
  timing.tempo = 75 + data[0] % 246;
  timing.compensation = data[1] % 192;
  timing.maxSixtieths = 600;
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  player::MmlSong song;
  if (!player::readMml(text, "fuzz.txt", song).empty()) return 0;
  player::Timeline timeline;
  if (!player::buildTimeline(song, timing, "fuzz.txt", timeline).empty()) return 0;
  player::ChannelSet muted{};
  for (int slot = 0; slot < player::kChannelSlots; ++slot)
    muted[slot] = (data[2] >> (slot % 8)) & (slot < 8);
  player::WaveformSet waves(data[2] % 3);
  for (std::size_t w = 0; w < waves.size(); ++w)
    for (int j = 0; j < 32; ++j) waves[w][j] = static_cast<std::int8_t>(data[(j + w) % size] ^ j);
  const player::Rendering rendering =
      player::renderTimeline(timeline, waves, player::audibleChannels(muted, {}), data[2] & 1);
  const std::string vgm = player::vgmBytes(timeline, waves, std::string(text.substr(0, 8)));
  if (vgm.size() < 0x100) __builtin_trap();
  if (!rendering.mix.empty()) player::spectralSimilarity(rendering.mix, rendering.mix);
  return 0;
}
