#pragma once
// Writes 16-bit PCM WAV files: the preview, its stems and converted sounds.
// The file appears whole or not at all: it is written under a temporary name
// beside the target and renamed over it once complete.

#include <cstdint>
#include <span>
#include <string>

namespace sound {

struct WaveFormat {
  std::uint32_t sampleRate = 44100;
  std::uint16_t channels = 1;
};

// `samples` holds the channels interleaved. Returns an error text naming the
// path, empty on success; on failure an existing file at `path` is kept.
std::string writeWave16(const std::string& path, std::span<const std::int16_t> samples,
                        WaveFormat format = {});

// The bytes of such a file, for callers that keep them in memory.
std::string waveFileBytes(std::span<const std::int16_t> samples, WaveFormat format = {});

}  // namespace sound
