#include "sound/sound_reader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "sound/ffmpeg_source.h"
#include "sound/resampler.h"
#include "sound/sample_source.h"
#include "sound/sndfile_source.h"

namespace sound {
namespace {

// Rates outside this range are refused before a filter is designed for them:
// a file claiming 1 Hz would otherwise ask for a 44,100-fold stretch.
constexpr int kLowestRate = 1'000;
constexpr int kHighestRate = 768'000;
// Values per read; whole frames are taken, at least one.
constexpr std::int64_t kChunkValues = 1 << 18;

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

// Where the part asked for lies, in the file's own frames.
struct Part {
  std::int64_t start = 0;
  std::int64_t end = -1;  // none
};

Part partOf(const SoundPart& asked, int rate) {
  Part part;
  if (asked.startSeconds > 0) part.start = std::llround(asked.startSeconds * rate);
  if (asked.endSeconds >= 0) part.end = std::llround(asked.endSeconds * rate);
  return part;
}

std::string frameText(std::int64_t frame, int rate) {
  return lengthText(static_cast<double>(frame) / rate);
}

// Goes to the start of the part: directly where the decoder can, else by
// reading up to it. An error when the sound ends first.
std::string goToStart(SampleSource& source, std::int64_t start, int channels) {
  if (start == 0 || source.seek(start)) return {};
  const std::int64_t chunkFrames = std::max<std::int64_t>(1, kChunkValues / channels);
  std::vector<double> values(static_cast<std::size_t>(chunkFrames * channels));
  for (std::int64_t position = 0; position < start;) {
    const std::int64_t got = source.read(values.data(), std::min(chunkFrames, start - position));
    if (got <= 0) {
      if (std::string error = source.endError(position); !error.empty()) return error;
      return "the part asked for begins after the sound ends, at " +
             frameText(position, source.description().sampleRate);
    }
    position += got;
  }
  return {};
}

}  // namespace

SoundSamples readFromSource(SampleSource& source, const ReadOptions& options) {
  SoundSamples result;
  result.source = source.description();
  const SoundDescription& info = result.source;
  if (info.channels < 1) {
    result.error = "cannot read this sound file: it has no channels";
    return result;
  }
  if (info.sampleRate < kLowestRate || info.sampleRate > kHighestRate) {
    result.error = "cannot convert a sample rate of " + std::to_string(info.sampleRate) +
                   " Hz (1000 to 768000 Hz are taken)";
    return result;
  }
  result.channels = info.channels <= 2 ? info.channels : 1;
  std::unique_ptr<Resampler> resampler;
  if (info.sampleRate != kTargetRate) {
    resampler = std::make_unique<Resampler>(info.sampleRate, result.channels);
    if (!resampler->error().empty()) {
      result.error = "cannot resample: " + resampler->error();
      return result;
    }
  }
  const Part part = partOf(options.part, info.sampleRate);
  if (std::string error = goToStart(source, part.start, info.channels); !error.empty()) {
    result.error = error;
    return result;
  }

  SampleSink sink(result.channels, options.maxFrames);
  std::int64_t expected = part.end >= 0 ? part.end - part.start : info.frames - part.start;
  if (expected > 0 && expected < (std::int64_t{1} << 40))
    sink.expect(
        static_cast<std::int64_t>(static_cast<double>(expected) * kTargetRate / info.sampleRate) +
        16);
  const std::int64_t chunkFrames = std::max<std::int64_t>(1, kChunkValues / info.channels);
  std::vector<double> values, resampled;
  std::int64_t position = part.start;
  while (!sink.full() && position != part.end) {
    const std::int64_t wanted =
        part.end >= 0 ? std::min(chunkFrames, part.end - position) : chunkFrames;
    values.resize(static_cast<std::size_t>(wanted * info.channels));
    const std::int64_t got = source.read(values.data(), wanted);
    if (got <= 0) break;
    position += got;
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
  if (position != part.end) {
    if (std::string error = source.endError(position); !error.empty()) {
      result.error = error;
      return result;
    }
    if (position == part.start && part.start > 0) {
      result.error = "the part asked for begins after the sound ends, at " +
                     frameText(position, info.sampleRate);
      return result;
    }
    if (part.end >= 0) {
      result.error = "the part asked for ends after the sound does, at " +
                     frameText(position, info.sampleRate);
      return result;
    }
  }
  if (resampler) {
    resampled.clear();
    resampler->flush(resampled);
    sink.append(resampled);
  }
  result.samples = sink.take();
  return result;
}

namespace {

// libsndfile first, for everything it reads; FFmpeg for the rest. When
// neither knows the file, libsndfile's reason is given.
OpenedSource openSource(const SoundInput& input, bool tryFfmpeg = true) {
  OpenedSource opened = openWithSndfile(input);
  if (opened.source || !tryFfmpeg) return opened;
  OpenedSource fallback = openWithFfmpeg(input);
  return fallback.recognised ? std::move(fallback) : std::move(opened);
}

SoundSamples readInput(const SoundInput& input, const ReadOptions& options) {
  OpenedSource opened = openSource(input);
  if (!opened.source) {
    SoundSamples failed;
    failed.error = opened.error;
    return failed;
  }
  return readFromSource(*opened.source, options);
}

}  // namespace

std::string describeText(const SoundDescription& d) {
  const double seconds = d.sampleRate > 0 ? static_cast<double>(d.frames) / d.sampleRate : 0.0;
  return d.container + ", " + d.sampleFormat + ", " + std::to_string(d.sampleRate) + " Hz, " +
         std::to_string(d.channels) + (d.channels == 1 ? " channel, " : " channels, ") +
         lengthText(seconds);
}

DescribeResult describeSound(const std::string& path, bool tryFfmpeg) {
  DescribeResult result;
  const OpenedSource opened = openSource({path, {}, false}, tryFfmpeg);
  if (opened.source)
    result.description = opened.source->description();
  else
    result.error = opened.error;
  return result;
}

SoundSamples readSound(const std::string& path, const ReadOptions& options) {
  return readInput({path, {}, false}, options);
}

SoundSamples readSoundBytes(std::span<const unsigned char> bytes, const ReadOptions& options) {
  return readInput({{}, bytes, true}, options);
}

std::vector<std::int16_t> mixToMono(const SoundSamples& sound) {
  if (sound.channels != 2) return sound.samples;
  std::vector<std::int16_t> mono(sound.samples.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i)
    mono[i] = static_cast<std::int16_t>((sound.samples[2 * i] + sound.samples[2 * i + 1]) >> 1);
  return mono;
}

}  // namespace sound
