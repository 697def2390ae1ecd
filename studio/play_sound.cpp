/*
 * A PlaySound either shares a finished sample vector, ready in full, or owns a mono buffer that
 * one thread fills from from_ onward. readyTo_ marks how far the data can be read. markReady
 * publishes it with a release store, and ready, addTo and peak load it with acquire, so every
 * sample before it is seen as written. Frames before from_ are never read.
 */
#include "studio/play_sound.h"

#include <algorithm>
#include <cstdlib>

namespace studio {

PlaySound::PlaySound(std::shared_ptr<const std::vector<std::int16_t>> samples, int channels)
    : samples_(std::move(samples)),
      data_(samples_->data()),
      channels_(channels == 2 ? 2 : 1),
      frames_(static_cast<std::int64_t>(samples_->size()) / channels_),
      readyTo_(frames_) {}

PlaySound::PlaySound(std::vector<std::int16_t> samples, int channels)
    : PlaySound(std::make_shared<const std::vector<std::int16_t>>(std::move(samples)), channels) {}

PlaySound::PlaySound(std::int64_t frames, std::int64_t from)
    : own_(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0))),
      data_(own_.data()),
      frames_(static_cast<std::int64_t>(own_.size())),
      from_(std::clamp<std::int64_t>(from, 0, frames_)),
      readyTo_(from_) {}

std::shared_ptr<PlaySound> PlaySound::toRender(std::int64_t frames, std::int64_t from) {
  return std::shared_ptr<PlaySound>(new PlaySound(frames, from));
}

bool PlaySound::ready(std::int64_t frame, std::int64_t count) const {
  const std::int64_t first = std::max<std::int64_t>(frame, 0);
  const std::int64_t last = std::min(frame + count, frames_);
  if (first >= last) return true;
  // A range wholly outside the sound counts as ready: frame -10 with count 5 gives first 0 and
  // last -5.
  return first >= from_ && last <= readyTo_.load(std::memory_order_acquire);
}

void PlaySound::addTo(std::int64_t frame, std::int64_t count, float gain, float step,
                      float* stereo) const {
  const std::int64_t first = std::max({frame, from_, std::int64_t{0}});
  const std::int64_t last = std::min(frame + count, readyTo_.load(std::memory_order_acquire));
  for (std::int64_t f = first; f < last; ++f) {
    // The gain ramps from the requested start frame, so frames skipped below from_ or zero still
    // advance it.
    const float g = gain + step * static_cast<float>(f - frame);
    float* out = stereo + 2 * (f - frame);
    if (channels_ == 2) {
      out[0] += g * data_[2 * f];
      out[1] += g * data_[2 * f + 1];
    } else {
      const float v = g * data_[f];
      out[0] += v;
      out[1] += v;
    }
  }
}

std::int16_t PlaySound::at(std::int64_t frame, int side) const {
  if (!ready(frame, 1) || frame < 0 || frame >= frames_) return 0;
  return data_[frame * channels_ + (channels_ == 2 ? side : 0)];
}

int PlaySound::peak(std::int64_t frame, std::int64_t count) const {
  const std::int64_t first = std::max({frame, from_, std::int64_t{0}});
  const std::int64_t last = std::min(frame + count, readyTo_.load(std::memory_order_acquire));
  int largest = 0;
  for (std::int64_t i = first * channels_; i < last * channels_; ++i)
    largest = std::max(largest, std::abs(static_cast<int>(data_[i])));
  return largest;
}

std::span<std::int16_t> PlaySound::writable() {
  return own_;
}

void PlaySound::markReady(std::int64_t to) {
  readyTo_.store(std::clamp(to, from_, frames_), std::memory_order_release);
}

}  // namespace studio
