#include "studio/sound_loading.h"

#include <unistd.h>

#include "analyser/wave_reader.h"
#include "sound/sound_reader.h"
#include "steps/sound_source.h"

namespace studio {
namespace {

// The samples of a WAV file that passed through the conversion untouched,
// with the analysis's checks, which it has already passed.
void samplesOfWave(const std::string& bytes, LoadedSound& sound) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<std::uint32_t>(bytes.size());
  analyser::WaveLayout layout;
  if (!analyser::parseWave(data, size, layout).usable()) return;
  sound.channels = layout.channelCount;
  const std::size_t values = std::size_t{layout.sampleCount} * layout.channelCount;
  sound.samples.assign(values, 0);
  // A data chunk that claims more than the file holds ends in silence.
  for (std::size_t i = 0; i < values; ++i) {
    const std::size_t at = layout.firstSampleByte + 2 * i;
    if (at + 1 >= size) break;
    sound.samples[i] = static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
  }
}

// The part of the file to open: the whole sound when the analysis takes it,
// else ten minutes from `startSeconds` (or up to the end).
sound::SoundPart partToOpen(const std::string& path, double startSeconds, double& wholeSeconds) {
  const sound::DescribeResult described = sound::describeSound(path);
  const sound::SoundDescription& d = described.description;
  wholeSeconds = 0;
  if (!described.error.empty() || d.sampleRate <= 0) return {};
  const double whole = static_cast<double>(d.frames) / d.sampleRate;
  if (whole <= kLongestPartSeconds && startSeconds <= 0) return {};
  wholeSeconds = whole;
  const double end = startSeconds + kLongestPartSeconds;
  return {startSeconds, end < whole ? end : -1};
}

}  // namespace

LoadedSound loadSound(const std::string& path, double startSeconds) {
  LoadedSound sound;
  if (::access(path.c_str(), R_OK) != 0) {
    sound.problem = LoadProblem::unreadable;
    sound.error = path + ": cannot be read";
    return sound;
  }
  const sound::SoundPart part = partToOpen(path, startSeconds, sound.wholeSeconds);
  sound.startSeconds = part.startSeconds;
  steps::ConvertedSound converted = steps::convertSound(path, part);
  if (!converted.error.empty()) {
    sound.problem = LoadProblem::notSound;
    sound.error = converted.error;
    return sound;
  }
  if (converted.passedThrough) {
    samplesOfWave(converted.waveBytes, sound);
  } else {
    sound.samples = std::move(converted.samples);
    sound.channels = converted.channels;
  }
  // The conversion stops one frame past what the analysis takes.
  if (sound.channels == 0 ||
      sound.samples.size() / static_cast<std::size_t>(sound.channels) > analyser::kMaxSampleCount) {
    sound.problem = sound.channels == 0 ? LoadProblem::notSound : LoadProblem::tooLong;
    sound.error = path + ": not analysable";
    sound.samples.clear();
    return sound;
  }
  sound.waveBytes = std::make_shared<const std::string>(std::move(converted.waveBytes));
  // The spectrogram's sound: stereo as the mean of the two, as the pictures take it.
  const std::size_t frames = sound.channels == 2 ? sound.samples.size() / 2 : sound.samples.size();
  sound.mono.samples.resize(frames);
  for (std::size_t f = 0; f < frames; ++f)
    sound.mono.samples[f] =
        sound.channels == 2
            ? static_cast<std::int16_t>((sound.samples[2 * f] + sound.samples[2 * f + 1]) / 2)
            : sound.samples[f];
  return sound;
}

}  // namespace studio
