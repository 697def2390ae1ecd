#include "steps/sound_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "analyser/wave_reader.h"
#include "sound/wave_writer.h"
#include "track/path_rules.h"

namespace steps {
namespace {

constexpr char kKeptSuffix[] = ".44k.wav";
// Ten minutes of stereo and room for any header: no larger file is such a WAV.
constexpr std::uintmax_t kLargestWave = 4 * std::uintmax_t{analyser::kMaxSampleCount} + (1 << 20);

std::error_code& ignored() {
  thread_local std::error_code code;
  return code;
}

// Whether the header may be one of a 44,100 Hz 16-bit PCM WAV with one or two
// channels: only then are the bytes read whole to see whether the analyser
// takes them as they are, so that other sound files are not read twice. A
// file libsndfile cannot open may still be one the analyser takes.
bool mayPassThrough(const std::string& path) {
  const sound::DescribeResult described = sound::describeSound(path);
  const sound::SoundDescription& d = described.description;
  if (!described.error.empty()) return std::filesystem::file_size(path, ignored()) < kLargestWave;
  return d.sampleRate == 44'100 && (d.channels == 1 || d.channels == 2) && d.pcm16Wave;
}

// The file's bytes when the analyser takes them as they are, else empty.
std::string analysableWave(const std::string& path) {
  if (!mayPassThrough(path)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return {};
  analyser::WaveLayout layout;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!analyser::parseWave(data, static_cast<std::uint32_t>(bytes.size()), layout).usable())
    return {};
  return bytes;
}

}  // namespace

ConvertedSound convertSound(const std::string& path, const sound::SoundPart& part) {
  ConvertedSound result;
  if (part.whole()) result.waveBytes = analysableWave(path);
  if (!result.waveBytes.empty()) {
    result.passedThrough = true;
    return result;
  }
  sound::SoundSamples read = sound::readSound(
      path, {.maxFrames = std::int64_t{analyser::kMaxSampleCount} + 1, .part = part});
  if (!read.error.empty()) {
    result.error = read.error;
    return result;
  }
  result.channels = read.channels;
  result.samples = std::move(read.samples);
  result.waveBytes =
      sound::waveFileBytes(result.samples, {static_cast<std::uint32_t>(sound::kTargetRate),
                                            static_cast<std::uint16_t>(result.channels)});
  return result;
}

std::string convertedTrackPath(const std::string& path) {
  return std::filesystem::path(path).replace_extension(".dat").string();
}

std::string keptWavePath(const std::string& path) {
  return std::filesystem::path(path).replace_extension(kKeptSuffix).string();
}

bool isKeptWave(const std::string& path) {
  const std::string suffix = kKeptSuffix;
  return path.size() >= suffix.size() &&
         path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string convertHint(const std::string& path) {
  const sound::DescribeResult described = sound::describeSound(track::trimTrailingWhitespace(path));
  if (!described.error.empty()) return {};
  return "This file is " + sound::describeText(described.description) +
         "; tonalyx-cli --convert reads it.";
}

}  // namespace steps
