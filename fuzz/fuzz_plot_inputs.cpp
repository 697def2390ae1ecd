// The two readers of the pictures on arbitrary bytes: the first byte chooses
// a track file (voice lines) or a sound (spectrogram), the rest is the file.
// The buffer holds the file and nothing behind it, so a read past the end is
// caught.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/sound_input.h"
#include "view/spectrogram.h"
#include "view/voice_tracks.h"

namespace {

void voiceLines(const std::vector<unsigned char>& file) {
  view::VoiceTracks tracks;
  if (!view::decodeVoiceTracks(file.data(), file.size(), tracks).empty()) return;
  for (const auto& voice : tracks.voices) {
    if (voice.size() != static_cast<std::size_t>(tracks.frames)) __builtin_trap();
    for (std::size_t m = 1; m < voice.size(); ++m)
      if (!(voice[m].seconds > voice[m - 1].seconds)) __builtin_trap();
    for (const auto& point : voice) {
      const double share = view::loudnessShare(point.amplitude, tracks.peakAmplitude);
      if (!(share >= 0 && share <= 1)) __builtin_trap();
    }
  }
}

void spectrogram(const std::vector<unsigned char>& file) {
  view::MonoSound sound;
  if (!view::decodeSound(file.data(), static_cast<std::uint32_t>(file.size()), sound).empty())
    return;
  view::SpectrogramRequest request;
  request.t1 = sound.seconds() > 0 ? sound.seconds() : 0.01;
  request.columns = 3;
  request.rows = 24;
  request.threads = 1;
  const view::Spectrogram result = view::computeSpectrogram(sound, request);
  for (float level : result.levels)
    if (!(level >= view::kSilentDb && level < 30)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::vector<unsigned char> file(data + 1, data + size);
  if (data[0] % 2 == 0)
    voiceLines(file);
  else
    spectrogram(file);
  return 0;
}
