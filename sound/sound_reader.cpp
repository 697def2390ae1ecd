#include "sound/sound_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "sound/resampler.h"

namespace sound {
namespace {

// Rates outside this range are refused before a filter is designed for them:
// a file claiming 1 Hz would otherwise ask for a 44,100-fold stretch.
constexpr int kLowestRate = 1'000;
constexpr int kHighestRate = 768'000;
// Values per read; whole frames are taken, at least one.
constexpr std::int64_t kChunkValues = 1 << 18;

struct CloseSndfile {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePointer = std::unique_ptr<SNDFILE, CloseSndfile>;

// libsndfile's virtual I/O over bytes in memory.
struct MemoryStream {
  const unsigned char* data;
  sf_count_t size;
  sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
  return static_cast<MemoryStream*>(user)->size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = stream->position;
  if (whence == SEEK_END) base = stream->size;
  const sf_count_t target = base + offset;
  if (target < 0 || target > stream->size) return -1;
  stream->position = target;
  return target;
}

sf_count_t memoryRead(void* into, sf_count_t count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(stream->size - stream->position, 0, count);
  if (n > 0) std::memcpy(into, stream->data + stream->position, static_cast<std::size_t>(n));
  stream->position += n;
  return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t memoryTell(void* user) {
  return static_cast<MemoryStream*>(user)->position;
}

std::string formatName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
    return "unknown format";
  return info.name;
}

SoundDescription describe(const SF_INFO& info) {
  const int container = info.format & SF_FORMAT_TYPEMASK;
  const int encoding = info.format & SF_FORMAT_SUBMASK;
  return {
      formatName(container),
      formatName(encoding),
      info.samplerate,
      info.channels,
      info.frames,
      (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX) && encoding == SF_FORMAT_PCM_16};
}

std::string openError(SNDFILE* file) {
  return std::string("cannot read this sound file: ") + sf_strerror(file);
}

// A failed open leaves its reason in libsndfile's one global error slot, so
// opening and reading that reason are kept together when files are read in
// parallel.
std::mutex openMutex;

struct Opened {
  SndfilePointer file;
  SF_INFO info{};
  std::string error;
};

template <typename OpenFunction>
Opened openWith(OpenFunction open) {
  Opened opened;
  const std::lock_guard<std::mutex> lock(openMutex);
  opened.file.reset(open(opened.info));
  if (!opened.file) opened.error = openError(nullptr);
  return opened;
}

// A WAV or AIFF header that declares more data than the file holds: libsndfile
// reads what is there and notes the mismatch in its log ("should be").
bool headerDeclaresMore(SNDFILE* file) {
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  return std::strstr(log, "should be") != nullptr;
}

// Rounds half away from zero, as std::lround does, without a library call:
// inside the 16-bit range the whole part and the fraction are both exact. A
// float file's NaN, which has no sound, becomes silence.
std::int16_t toSixteenBits(double value) {
  if (std::isnan(value)) return 0;
  const double scaled = std::clamp(value * 32'768.0, -32'768.0, 32'767.0);
  auto whole = static_cast<std::int32_t>(scaled);
  const double fraction = scaled - whole;
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  return static_cast<std::int16_t>(whole);
}

// Gathers the 44,100 Hz frames, one or two channels, as 16-bit values.
class SampleSink {
 public:
  SampleSink(int channels, std::int64_t maxFrames) : channels_(channels), maxFrames_(maxFrames) {}

  // Room for what the header promises, so that a long sound is not copied
  // again and again as it grows; a header that promises too much is not trusted.
  void expect(std::int64_t frames) {
    if (maxFrames_ >= 0) frames = std::min(frames, maxFrames_);
    frames = std::clamp<std::int64_t>(frames, 0, std::int64_t{1} << 28);
    samples_.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_));
  }

  void append(std::span<const double> values) {
    std::size_t count = values.size();
    if (maxFrames_ >= 0)
      count = std::min(count, static_cast<std::size_t>(maxFrames_) * channels_ - samples_.size());
    const std::size_t start = samples_.size();
    samples_.resize(start + count);
    std::int16_t* out = samples_.data() + start;
    for (std::size_t i = 0; i < count; ++i) out[i] = toSixteenBits(values[i]);
  }
  bool full() const {
    return maxFrames_ >= 0 && samples_.size() >= static_cast<std::size_t>(maxFrames_) *
                                                     static_cast<std::size_t>(channels_);
  }
  std::vector<std::int16_t> take() { return std::move(samples_); }

 private:
  int channels_;
  std::int64_t maxFrames_;
  std::vector<std::int16_t> samples_;
};

// More than two channels become one: the mean of each frame's values.
void mixDown(std::vector<double>& values, int channels) {
  const std::size_t frames = values.size() / static_cast<std::size_t>(channels);
  for (std::size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) sum += values[f * channels + c];
    values[f] = sum / channels;
  }
  values.resize(frames);
}

SoundSamples readOpened(SNDFILE* file, const SF_INFO& info, const ReadOptions& options) {
  SoundSamples result;
  result.source = describe(info);
  if (info.channels < 1) {
    result.error = "cannot read this sound file: it has no channels";
    return result;
  }
  if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) {
    result.error = "cannot convert a sample rate of " + std::to_string(info.samplerate) +
                   " Hz (1000 to 768000 Hz are taken)";
    return result;
  }
  result.channels = info.channels <= 2 ? info.channels : 1;
  std::unique_ptr<Resampler> resampler;
  if (info.samplerate != kTargetRate) {
    resampler = std::make_unique<Resampler>(info.samplerate, result.channels);
    if (!resampler->error().empty()) {
      result.error = "cannot resample: " + resampler->error();
      return result;
    }
  }

  SampleSink sink(result.channels, options.maxFrames);
  if (info.frames > 0 && info.frames < (std::int64_t{1} << 40))
    sink.expect(static_cast<std::int64_t>(static_cast<double>(info.frames) * kTargetRate /
                                          info.samplerate) +
                16);
  const std::int64_t chunkFrames = std::max<std::int64_t>(1, kChunkValues / info.channels);
  std::vector<double> values, resampled;
  std::int64_t framesRead = 0;
  while (!sink.full()) {
    values.resize(static_cast<std::size_t>(chunkFrames * info.channels));
    const sf_count_t got = sf_readf_double(file, values.data(), chunkFrames);
    if (got <= 0) break;
    framesRead += got;
    values.resize(static_cast<std::size_t>(got * info.channels));
    if (info.channels > 2) mixDown(values, info.channels);
    if (!resampler) {
      sink.append(values);
      continue;
    }
    resampled.clear();
    resampler->process(values, resampled);
    sink.append(resampled);
  }
  if (sink.full()) {
    result.samples = sink.take();
    return result;  // the caller needs no more: what follows is not checked
  }
  if (sf_error(file) != SF_ERR_NO_ERROR) {
    result.error = openError(file);
    return result;
  }
  if (framesRead < info.frames || headerDeclaresMore(file)) {
    result.error = "the sound file ends early: its header declares " + std::to_string(info.frames) +
                   " frames, " + std::to_string(framesRead) + " could be read";
    if (framesRead == info.frames)
      result.error = "the sound file ends early: its header declares more data than it holds";
    return result;
  }
  if (resampler) {
    resampled.clear();
    resampler->flush(resampled);
    sink.append(resampled);
  }
  result.samples = sink.take();
  return result;
}

}  // namespace

std::string describeText(const SoundDescription& d) {
  const double seconds = d.sampleRate > 0 ? static_cast<double>(d.frames) / d.sampleRate : 0.0;
  const auto minutes = static_cast<long long>(seconds / 60);
  char length[48];
  std::snprintf(length, sizeof length, "%lld:%06.3f", minutes,
                seconds - 60.0 * static_cast<double>(minutes));
  return d.container + ", " + d.sampleFormat + ", " + std::to_string(d.sampleRate) + " Hz, " +
         std::to_string(d.channels) + (d.channels == 1 ? " channel, " : " channels, ") + length;
}

namespace {

Opened openPath(const std::string& path) {
  return openWith([&](SF_INFO& info) { return sf_open(path.c_str(), SFM_READ, &info); });
}

SoundSamples readFrom(Opened opened, const ReadOptions& options) {
  if (!opened.file) {
    SoundSamples failed;
    failed.error = opened.error;
    return failed;
  }
  return readOpened(opened.file.get(), opened.info, options);
}

}  // namespace

DescribeResult describeSound(const std::string& path) {
  DescribeResult result;
  const Opened opened = openPath(path);
  if (opened.file)
    result.description = describe(opened.info);
  else
    result.error = opened.error;
  return result;
}

SoundSamples readSound(const std::string& path, const ReadOptions& options) {
  return readFrom(openPath(path), options);
}

SoundSamples readSoundBytes(std::span<const unsigned char> bytes, const ReadOptions& options) {
  MemoryStream stream{bytes.data(), static_cast<sf_count_t>(bytes.size())};
  SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  return readFrom(
      openWith([&](SF_INFO& info) { return sf_open_virtual(&io, SFM_READ, &info, &stream); }),
      options);
}

std::vector<std::int16_t> mixToMono(const SoundSamples& sound) {
  if (sound.channels != 2) return sound.samples;
  std::vector<std::int16_t> mono(sound.samples.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i)
    mono[i] = static_cast<std::int16_t>((sound.samples[2 * i] + sound.samples[2 * i + 1]) >> 1);
  return mono;
}

}  // namespace sound
