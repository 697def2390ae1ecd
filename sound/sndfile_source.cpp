#include "sound/sndfile_source.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "sound/ffmpeg_source.h"

namespace sound {
namespace {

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

std::string openError(SNDFILE* file) {
  return std::string("cannot read this sound file: ") + sf_strerror(file);
}

// A WAV or AIFF header that declares more data than the file holds: libsndfile
// reads what is there and notes the mismatch in its log ("should be").
bool headerDeclaresMore(SNDFILE* file) {
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  return std::strstr(log, "should be") != nullptr;
}

// Lossy codings, whose frame count libsndfile can only estimate.
bool isLossy(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return true;
    default:
      return false;
  }
}

// A failed open leaves its reason in libsndfile's one global error slot, so
// opening and reading that reason are kept together when files are read in
// parallel.
std::mutex openMutex;

class SndfileSource final : public SampleSource {
 public:
  std::string open(const SoundInput& input) {
    const std::lock_guard<std::mutex> lock(openMutex);
    if (input.inMemory) {
      memory_ = {input.bytes.data(), static_cast<sf_count_t>(input.bytes.size())};
      file_.reset(sf_open_virtual(&memoryIo_, SFM_READ, &info_, &memory_));
    } else {
      file_.reset(sf_open(input.path.c_str(), SFM_READ, &info_));
    }
    return file_ ? std::string() : openError(nullptr);
  }

  // After opening: what the file is, and the frames to drop at its start.
  void describe(const SoundInput& input) {
    const int container = info_.format & SF_FORMAT_TYPEMASK;
    const int encoding = info_.format & SF_FORMAT_SUBMASK;
    description_ = {formatName(container),
                    formatName(encoding),
                    info_.samplerate,
                    info_.channels,
                    info_.frames,
                    isLossy(info_.format),
                    (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX) &&
                        encoding == SF_FORMAT_PCM_16};
    // libsndfile drops an MP3's delay when the file states it, and otherwise
    // keeps it: the usual one is taken off then, as FFmpeg's reader does.
    if ((info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG && mp3LeavesDelayUnstated(input))
      delay_ = kUsualMp3Delay;
  }

  const SoundDescription& description() const override { return description_; }

  std::int64_t read(double* values, std::int64_t frames) override {
    if (!delayDropped_ && !dropDelay()) return 0;
    const sf_count_t got = sf_readf_double(file_.get(), values, frames);
    return std::max<sf_count_t>(got, 0);
  }

  bool seek(std::int64_t frame) override {
    if (sf_seek(file_.get(), frame + delay_, SEEK_SET) < 0) return false;
    delayDropped_ = true;
    return true;
  }

  std::string endError(std::int64_t position) override {
    if (sf_error(file_.get()) != SF_ERR_NO_ERROR) {
      if (!description_.lengthIsEstimate) return openError(file_.get());
      return "the sound file is damaged at " +
             lengthText(static_cast<double>(position) / info_.samplerate) + ": " +
             sf_strerror(file_.get());
    }
    if (description_.lengthIsEstimate) return {};
    if (position < info_.frames || headerDeclaresMore(file_.get())) {
      if (position == info_.frames)
        return "the sound file ends early: its header declares more data than it holds";
      return "the sound file ends early: its header declares " + std::to_string(info_.frames) +
             " frames, " + std::to_string(position) + " could be read";
    }
    return {};
  }

 private:
  bool dropDelay() {
    delayDropped_ = true;
    if (delay_ == 0) return true;
    std::vector<double> dropped(static_cast<std::size_t>(delay_) * info_.channels);
    return sf_readf_double(file_.get(), dropped.data(), delay_) > 0;
  }

  // Read from as long as the file is open.
  MemoryStream memory_{};
  SF_VIRTUAL_IO memoryIo_{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  SndfilePointer file_;
  SF_INFO info_{};
  SoundDescription description_;
  std::int64_t delay_ = 0;  // frames before the sound, dropped before the first read
  bool delayDropped_ = false;
};

}  // namespace

OpenedSource openWithSndfile(const SoundInput& input) {
  auto source = std::make_unique<SndfileSource>();
  if (std::string error = source->open(input); !error.empty()) return {nullptr, error};
  source->describe(input);
  return {std::move(source), {}};
}

}  // namespace sound
