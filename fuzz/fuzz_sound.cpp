// The converting sound reader on arbitrary bytes, through libsndfile's virtual
// I/O: whatever the bytes claim (rate, channels, length, codec), the reader
// returns samples or one line of reason, and never more frames than asked for.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/sound_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  constexpr std::int64_t kMaxFrames = 1 << 18;
  const sound::SoundSamples read =
      sound::readSoundBytes(std::span<const unsigned char>(data, size), {.maxFrames = kMaxFrames});
  if (read.error.empty()) {
    if (read.channels != 1 && read.channels != 2) __builtin_trap();
    if (read.samples.size() % static_cast<std::size_t>(read.channels) != 0) __builtin_trap();
    if (read.samples.size() > static_cast<std::size_t>(kMaxFrames) * 2) __builtin_trap();
  } else if (!read.samples.empty() || read.error.find('\n') != std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
