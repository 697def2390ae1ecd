#pragma once
// What the converting reader takes its samples from: one decoder's view of a
// sound file (libsndfile's or FFmpeg's), giving interleaved values in -1..1 at
// the file's own rate and channel count, frame after frame.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "sound/sound_reader.h"

namespace sound {

// A file on disk or the bytes of one in memory.
struct SoundInput {
  std::string path;
  std::span<const unsigned char> bytes;
  bool inMemory = false;
};

class SampleSource {
 public:
  virtual ~SampleSource() = default;

  virtual const SoundDescription& description() const = 0;
  // Up to `frames` frames into `values` (room for frames x channels); the
  // frames given, 0 once there are no more.
  virtual std::int64_t read(double* values, std::int64_t frames) = 0;
  // Goes to frame `frame` from the start; false when it cannot (the caller
  // then reads and drops the frames before it).
  virtual bool seek(std::int64_t frame) = 0;
  // Once read() gave 0 at frame `position`: why the sound ended there when it
  // should not have (a decoding error, a cut file), or empty.
  virtual std::string endError(std::int64_t position) = 0;
};

struct OpenedSource {
  std::unique_ptr<SampleSource> source;
  std::string error;  // one line when source is empty
  // False when the decoder did not know the file at all, true when it knew
  // the container but could not take its sound.
  bool recognised = false;
};

// Converts what `source` gives as readSound does: the part asked for, mixed,
// resampled and rounded.
SoundSamples readFromSource(SampleSource& source, const ReadOptions& options);

}  // namespace sound
