/*
 * Builds a 16-bit PCM WAV image as a 44-byte RIFF header followed by the samples, and writes it
 * through a replacement file so the target changes only after a complete write.
 */
#include "sound/wave_writer.h"

#include <cerrno>
#include <cstring>

#include "track/file_system.h"

namespace sound {
namespace {

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::string waveFileBytes(std::span<const std::int16_t> samples, WaveFormat format) {
  // Two bytes a sample; writeWave16 keeps the sample count within what this 32-bit value can hold.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data, so
  // 1,000 samples give 2,036.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, format.channels);
  put32(out, format.sampleRate);
  // Bytes a second: 44,100 Hz stereo gives 176,400.
  put32(out, format.sampleRate * format.channels * 2);
  put16(out, format.channels * 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  // The unsigned cast keeps the two's-complement bits, so -1 is written as FF FF, low byte first.
  for (const std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::string writeWave16(const std::string& path, std::span<const std::int16_t> samples,
                        WaveFormat format) {
  // RIFF sizes are 32-bit: refuse what cannot be described rather than wrap.
  if (samples.size() > (0xFFFFFFFFull - 36) / 2) return path + ": sound too long for a WAV file";
  const std::string bytes = waveFileBytes(samples, format);
  track::fs::ReplacementFile file;
  // Cleared so that a failure which sets no errno gets no reason carried over from an earlier
  // call.
  errno = 0;
  if (!file.create(path) || !file.write(bytes.data(), bytes.size()) || !file.commit())
    return path + ": cannot write" + (errno ? std::string(" (") + std::strerror(errno) + ")" : "");
  return {};
}

}  // namespace sound
