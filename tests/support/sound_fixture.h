#pragma once
// Sound files of every kind the converting reader takes, written by the tests
// themselves with libsndfile: a sine per channel (by default channel c at
// frequency × (c + 1), so that mixing and channel order can be seen).

#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

struct SoundSpec {
  int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  int rate = 44'100;
  int channels = 1;
  double seconds = 1.0;
  double frequency = 1'000.0;
  double amplitude = 0.5;
  bool harmonicChannels = true;  // false: every channel the same tone
};

// False when this libsndfile cannot write that kind (MP3 needs LAME).
inline bool canWrite(const SoundSpec& spec) {
  SF_INFO info{};
  info.format = spec.format;
  info.samplerate = spec.rate;
  info.channels = spec.channels;
  return sf_format_check(&info) != 0;
}

inline std::vector<double> sineFrames(const SoundSpec& spec) {
  const auto frames = static_cast<std::size_t>(spec.seconds * spec.rate);
  std::vector<double> values(frames * static_cast<std::size_t>(spec.channels));
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < spec.channels; ++c)
      values[f * spec.channels + c] =
          spec.amplitude *
          std::sin(2 * M_PI * spec.frequency * (spec.harmonicChannels ? c + 1 : 1) *
                   static_cast<double>(f) / spec.rate);
  return values;
}

// Writes `values` (interleaved) in the spec's format; false on failure.
inline bool writeSound(const std::string& path, const SoundSpec& spec,
                       const std::vector<double>& values) {
  SF_INFO info{};
  info.format = spec.format;
  info.samplerate = spec.rate;
  info.channels = spec.channels;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t frames = static_cast<sf_count_t>(values.size()) / spec.channels;
  const bool ok = sf_writef_double(file, values.data(), frames) == frames;
  return sf_close(file) == 0 && ok;
}

inline bool writeSound(const std::string& path, const SoundSpec& spec) {
  return writeSound(path, spec, sineFrames(spec));
}

}  // namespace testing_support
