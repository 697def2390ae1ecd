// The FFmpeg reader on arbitrary bytes: the libraries are not ours, but what
// is made of what they return is. Whatever the container and codec claim
// (rates, channels that change part-way, lengths, sample kinds), the reader
// returns samples or one line of reason, and never more frames than asked for.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/ffmpeg_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  constexpr std::int64_t kMaxFrames = 1 << 18;
  const sound::SoundInput input{{}, std::span<const unsigned char>(data, size), true};
  sound::OpenedSource opened = sound::openWithFfmpeg(input);
  if (!opened.source) {
    if (opened.error.empty() || opened.error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  const sound::SoundSamples read = sound::readFromSource(*opened.source, {.maxFrames = kMaxFrames});
  if (read.error.empty()) {
    if (read.channels != 1 && read.channels != 2) __builtin_trap();
    if (read.samples.size() % static_cast<std::size_t>(read.channels) != 0) __builtin_trap();
    if (read.samples.size() > static_cast<std::size_t>(kMaxFrames) * 2) __builtin_trap();
  } else if (!read.samples.empty() || read.error.find('\n') != std::string::npos) {
    __builtin_trap();
  }
  sound::mp3LeavesDelayUnstated(input);
  return 0;
}
