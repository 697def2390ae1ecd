/*
 * Reads a WAV file held in memory and turns its samples into the job's signal. HeaderBytes gives
 * little-endian reads in which bytes past the file read as zero. parseWave finds the "WAVE" tag in
 * the first kilobyte, walks the chunk headers with findChunk to "fmt " and then "data", checks the
 * format fields and the data length, and fills a WaveLayout. prepareSignal then reads the samples
 * through that layout without further checks, so it must only follow a usable parseWave on the
 * same buffer.
 */
#include "analyser/wave_reader.h"

#include <algorithm>
#include <cstring>

#include "analyser/messages.h"

namespace analyser {
namespace {

// The header fields of a file buffer. Bytes past the end of the file read as
// zero, exactly like the zero slack behind a file buffer, but without relying
// on it: a file that ends inside a header is read safely from any buffer.
class HeaderBytes {
 public:
  HeaderBytes(const unsigned char* buffer, std::uint32_t size) : buffer_(buffer), size_(size) {}

  // Positions are 64-bit, so at + 1 or at + 3 cannot wrap round to a small in-range value.
  std::uint32_t byte(std::uint64_t at) const { return at < size_ ? buffer_[at] : 0; }
  std::uint32_t load16(std::uint64_t at) const { return byte(at) | byte(at + 1) << 8; }
  // Little-endian: the bytes 0x10, 0x00, 0x00, 0x00 give 16.
  std::uint32_t load32(std::uint64_t at) const { return load16(at) | load16(at + 2) << 16; }
  bool matches(std::uint64_t at, const char* code) const {
    for (int i = 0; i < 4; ++i)
      if (byte(at + i) != static_cast<unsigned char>(code[i])) return false;
    return true;
  }

 private:
  const unsigned char* buffer_;
  std::uint32_t size_;
};

std::int32_t signed16(const unsigned char* at) {
  // The sign comes from the 16-bit cast: the bytes 0xFF, 0xFF give 0xFFFF, which is -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

// Only the first kilobyte is searched for the chunk headers.
constexpr std::uint32_t kHeaderWindow = 1024;
constexpr std::uint32_t kSmallestFile = 16;

std::int64_t findWaveTag(const HeaderBytes& bytes, std::uint32_t limit) {
  // The search starts at offset 4. matches may read up to three bytes past limit; those bytes
  // still come from the file, or read as zero.
  for (std::uint32_t at = 4; at < limit; ++at)
    if (bytes.matches(at, "WAVE")) return at;
  return -1;
}

struct FormatFields {
  std::uint32_t formatTag, channels, sampleRate, bitsPerSample;
};

FormatFields readFormat(const HeaderBytes& bytes, std::uint64_t chunk) {
  // The offsets are from the start of the fmt chunk's header: the tag at +8, channels at +10, rate
  // at +12, bits per sample at +22.
  return {bytes.load16(chunk + 8), bytes.load16(chunk + 10), bytes.load32(chunk + 12),
          bytes.load16(chunk + 22)};
}

std::int64_t findChunk(const HeaderBytes& bytes, std::uint64_t position, std::uint64_t end,
                       const char (&code)[5]) {
  // The length is unsigned and added without wrap-around, so every step
  // moves at least eight bytes on and the walk always ends.
  while (position < end) {
    if (bytes.matches(position, code)) return static_cast<std::int64_t>(position);
    position += 8 + std::uint64_t{bytes.load32(position + 4)};
  }
  return -1;
}

}  // namespace

std::int64_t findChunk(const unsigned char* buffer, std::uint32_t size, std::uint64_t position,
                       std::uint64_t end, const char (&code)[5]) {
  return findChunk(HeaderBytes(buffer, size), position, end, code);
}

WaveCheck parseWave(const unsigned char* buffer, std::uint32_t size, WaveLayout& layout) {
  const HeaderBytes bytes(buffer, size);
  // Only chunk headers must start below limit. Their fields are read from the whole buffer.
  const std::uint32_t limit = std::min(size, kHeaderWindow);
  if (limit < kSmallestFile) return {WaveStatus::otherForm, kCannotHandleFile};
  const std::int64_t wave = findWaveTag(bytes, limit);
  if (wave < 0) return {WaveStatus::otherForm, kCannotHandleFile};
  const std::int64_t format = findChunk(bytes, static_cast<std::uint64_t>(wave) + 4, limit, "fmt ");
  if (format < 0) return {WaveStatus::otherForm, kCannotHandleFile};
  const auto formatAt = static_cast<std::uint64_t>(format);
  const std::int64_t data =
      findChunk(bytes, formatAt + 8 + bytes.load32(formatAt + 4), limit, "data");
  if (data < 0) return {WaveStatus::otherForm, kCannotHandleFile};
  const FormatFields fields = readFormat(bytes, formatAt);
  // 8-bit PCM passes here on purpose. Because length is checked before rate and sample size, a
  // truncated 8-bit or 48 kHz file reports badLength.
  if (fields.formatTag != 1 || (fields.channels != 1 && fields.channels != 2) ||
      (fields.bitsPerSample != 8 && fields.bitsPerSample != 16))
    return {WaveStatus::otherForm, kCannotHandleFile};

  const std::int64_t declared = bytes.load32(static_cast<std::uint64_t>(data) + 4);
  // This is negative when the data header sits within 8 bytes of the end. Any declared length then
  // exceeds it.
  std::int64_t present = std::int64_t{size} - (data + 8);
  if (declared > present) return {WaveStatus::badLength, kBadDataLength};
  present = declared;  // anything behind the data chunk is ignored
  if (fields.sampleRate != 44'100) return {WaveStatus::otherRate, kNot44100};
  if (fields.bitsPerSample != 16) return {WaveStatus::otherSampleSize, kNot16Bit};

  // Integer division drops a partial sample time. Stereo 16-bit has 4 bytes, so 10 data bytes give
  // 2 sample times.
  const std::int64_t bytesPerSampleTime = fields.channels * fields.bitsPerSample / 8;
  const std::int64_t sampleCount = present / bytesPerSampleTime;
  if (sampleCount > kMaxSampleCount) return {WaveStatus::tooLong, kTooLong};

  layout.channelCount = static_cast<std::int32_t>(fields.channels);
  layout.firstSampleByte = static_cast<std::uint32_t>(data + 8);
  layout.sampleCount = static_cast<std::uint32_t>(sampleCount);
  return {};
}

std::int32_t prepareSignal(const unsigned char* buffer, const WaveLayout& layout,
                           std::int32_t samplesPerFrame, std::int32_t* signalBuffer) {
  // signalBuffer must hold kLeadIn + sampleCount + kTail values.
  std::fill_n(signalBuffer, kLeadIn, 0);
  std::int32_t* samples = signalBuffer + kLeadIn;
  const unsigned char* in = buffer + layout.firstSampleByte;
  if (layout.channelCount == 1) {
    // The scaling moves 16-bit values into a 24-bit range: -32,768 becomes -8,388,608. The stereo
    // sum times 128 stays within the same range.
    for (std::uint32_t i = 0; i < layout.sampleCount; ++i, in += 2) samples[i] = signed16(in) * 256;
  } else {
    // The two channels are summed before the scaling, so (1, -1) gives 0.
    for (std::uint32_t i = 0; i < layout.sampleCount; ++i, in += 4)
      samples[i] = (signed16(in) + signed16(in + 2)) * 128;
  }
  std::fill_n(samples + layout.sampleCount, kTail, 0);
  return frameCountFor(layout.sampleCount, samplesPerFrame);
}

std::int32_t frameCountFor(std::uint32_t sampleCount, std::int32_t samplesPerFrame) {
  const std::int64_t perFrame = samplesPerFrame;
  // This is ceil(n / p) + 1. For n = 100 and p = 30, (100 + 59) / 30 = 5. Zero samples still give
  // one frame.
  return static_cast<std::int32_t>((std::int64_t{sampleCount} + 2 * perFrame - 1) / perFrame);
}

}  // namespace analyser
