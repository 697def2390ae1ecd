// Imitates arbitrary sound with arbitrary settings. The first four bytes
// choose the chip, the channels, the sounding unit, the tempo, the
// compensation, the detune and the volume; the rest are 16-bit samples, at
// most a quarter of a second of them so that each input stays quick. Whatever the input,
// the text must read back as MML whose timeline lasts the sound's frames,
// and the waveform file must hold whole tables.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imitate/imitate.h"
#include "player/mml_reader.h"
#include "player/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 4 + 2 * 11'025) return 0;
  imitate::ImitateSettings settings;
  settings.chip = static_cast<player::Chip>(data[0] % 3);
  settings.channels = 1 + data[1] % 5;
  constexpr int kUnits[] = {15, 20, 30, 60};
  settings.unit = kUnits[data[2] % 4];
  settings.tempo = 75 + data[3] % 246;
  settings.compensation = data[1] % 192;
  settings.detune = (data[2] & 4) != 0;
  settings.gain = 0.2 + (data[0] >> 2) % 19 / 10.0;
  settings.threads = 1 + (data[2] >> 3) % 2;
  std::vector<std::int16_t> samples((size - 4) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), data + 4, samples.size() * 2);

  imitate::Imitation result;
  if (imitate::imitateSound(samples, settings, nullptr, result) != imitate::ImitateStatus::done)
    __builtin_trap();
  player::MmlSong song;
  if (!player::readMml(result.mml, "fuzz.txt", song).empty()) __builtin_trap();
  player::TimingSettings timing;
  timing.tempo = settings.tempo;
  timing.compensation = settings.compensation;
  player::Timeline timeline;
  if (!player::buildTimeline(song, timing, "fuzz.txt", timeline).empty()) __builtin_trap();
  const int perFrame = 60 / settings.unit;
  const std::int64_t sixtieths = (std::int64_t(samples.size()) + 734) / 735;
  if (timeline.sixtieths != (sixtieths + perFrame - 1) / perFrame * perFrame) __builtin_trap();
  if ((settings.chip == player::Chip::scc) == result.waveforms.empty()) __builtin_trap();
  if (result.waveforms.size() > 32) __builtin_trap();
  return 0;
}
