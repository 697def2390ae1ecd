#pragma once
// A sound the studio's output plays: 16-bit frames at 44,100 Hz, mono or
// stereo. A sound may still be being rendered while it plays: one thread
// writes it from a frame on, and the output reads only what is marked ready,
// so that a new preview is heard from the cursor long before it is whole.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace studio {

class PlaySound {
 public:
  // A whole sound, ready at once; `samples` are interleaved when stereo.
  PlaySound(std::shared_ptr<const std::vector<std::int16_t>> samples, int channels);
  PlaySound(std::vector<std::int16_t> samples, int channels);
  // A mono sound `frames` long whose frames from `from` on are still to be
  // written, in order, through writable() and markReady().
  static std::shared_ptr<PlaySound> toRender(std::int64_t frames, std::int64_t from);

  std::int64_t frames() const { return frames_; }
  int channels() const { return channels_; }
  // Whether [frame, frame + count) can be read: rendered, or past either end.
  bool ready(std::int64_t frame, std::int64_t count) const;
  // Adds `gain` times frames [frame, frame + count) to `stereo` (2 x count),
  // ramping the gain by `step` a frame; frames not ready or outside add nothing.
  void addTo(std::int64_t frame, std::int64_t count, float gain, float step, float* stereo) const;
  // The larger side's sample at `frame`, 0 where there is none.
  std::int16_t at(std::int64_t frame, int side = 0) const;
  // The largest magnitude in [frame, frame + count), 0..32,768.
  int peak(std::int64_t frame, std::int64_t count) const;

  // The writer's side of a sound to render (one thread).
  std::span<std::int16_t> writable();
  std::int64_t renderFrom() const { return from_; }
  // Frames [renderFrom(), to) are written.
  void markReady(std::int64_t to);

 private:
  PlaySound(std::int64_t frames, std::int64_t from);

  std::shared_ptr<const std::vector<std::int16_t>> samples_;
  std::vector<std::int16_t> own_;  // a sound to render keeps its frames here
  const std::int16_t* data_ = nullptr;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  std::int64_t from_ = 0;
  std::atomic<std::int64_t> readyTo_;
};

}  // namespace studio
