/*
 * Implements the crossfading source behind the sound output. The window's thread sets sources, the
 * selection, seeks and the loop under mutex_, while read() on the output thread mixes each block
 * under the same lock. While a stream runs, changes do not act at once: a seek or a new sound
 * becomes pending, and takePending() swaps it in only when no fade runs and the sound is ready,
 * moving the old voice to fading_ for kFadeFrames. Each jump records a Mark pairing a stream frame
 * with a sound frame, which soundFrameAt() uses to turn the output's count of frames played back
 * into a position.
 */
#include "studio/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace studio {
namespace {

// The stream's turns of position kept to tell the frame heard: the output
// holds a fraction of a second, so a few dozen is plenty.
constexpr std::size_t kMarksKept = 64;

int index(SoundMixer::Which which) {
  return which == SoundMixer::Which::original ? 0 : 1;
}

}  // namespace

void SoundMixer::setSound(Which which, std::shared_ptr<const PlaySound> sound) {
  std::unique_lock lock(mutex_);
  std::swap(sounds_[index(which)], sound);
  // When no stream runs, the new sound of the selected source takes hold at once. While one runs,
  // takePending() picks it up with a fade.
  if (!running_ && which == which_) active_.sound = sounds_[index(which)];
  // The old sound, perhaps a whole preview with its stems, is freed without
  // holding up the output.
  lock.unlock();
  sound.reset();
}

std::shared_ptr<const PlaySound> SoundMixer::sound(Which which) const {
  std::lock_guard lock(mutex_);
  return sounds_[index(which)];
}

void SoundMixer::select(Which which) {
  std::lock_guard lock(mutex_);
  which_ = which;
  if (!running_) active_.sound = sounds_[index(which)];
}

SoundMixer::Which SoundMixer::selected() const {
  std::lock_guard lock(mutex_);
  return which_;
}

void SoundMixer::seek(std::int64_t frame) {
  std::lock_guard lock(mutex_);
  frame = std::max<std::int64_t>(frame, 0);
  if (running_) {
    seekPending_ = true;
    seekTo_ = frame;
  } else {
    active_.frame = frame;
    // A seek while stopped applies directly and drops any seek still pending.
    seekPending_ = false;
  }
}

void SoundMixer::setLoop(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mutex_);
  loopFrom_ = std::max<std::int64_t>(from, 0);
  loopTo_ = to;
}

std::int64_t SoundMixer::frame() const {
  std::lock_guard lock(mutex_);
  // A pending seek is reported as the position, so the cursor shows the target before the
  // crossfade happens.
  return seekPending_ ? seekTo_ : active_.frame;
}

void SoundMixer::startStream() {
  std::lock_guard lock(mutex_);
  if (seekPending_) active_.frame = seekTo_;
  seekPending_ = false;
  active_.sound = sounds_[index(which_)];
  running_ = true;
  // From silence, as any other change.
  fading_ = {};
  fadeLeft_ = kFadeFrames;
  stream_ = 0;
  marks_.assign(1, Mark{0, active_.frame});
}

void SoundMixer::fadeOut() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  if (seekPending_) active_.frame = seekTo_;
  seekPending_ = false;
  running_ = false;
  // With running_ false, mixBlock() plays only fading_, which ramps down. active_.frame no longer
  // advances, so a later startStream() resumes where the fade began.
  fading_ = active_;
  fadeLeft_ = kFadeFrames;
}

std::int64_t SoundMixer::soundFrameAt(std::int64_t streamFrame) const {
  std::lock_guard lock(mutex_);
  // The last mark at or before `streamFrame` holds its stretch. For marks {0→1000, 500→0}, stream
  // frame 700 maps to 0 + 200 = 200.
  auto mark = std::upper_bound(marks_.begin(), marks_.end(), streamFrame,
                               [](std::int64_t s, const Mark& m) { return s < m.stream; });
  if (mark == marks_.begin()) return marks_.empty() ? active_.frame : marks_.front().frame;
  --mark;
  return mark->frame + (streamFrame - mark->stream);
}

void SoundMixer::read(std::int16_t* stereo, std::int64_t frames) {
  std::lock_guard lock(mutex_);
  // The float buffer is zeroed for each read, since every voice adds into it.
  mix_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  float* const mix = mix_.data();
  std::int64_t done = 0;
  while (done < frames) {
    std::int64_t count = frames - done;
    if (running_) takePending(count);
    // Blocks are cut at the end of a fade and at the loop's end, so a loop turns exactly at
    // loopTo_. For a loop of 1000–5000 with the cursor at 4900 and 512 frames asked, the first
    // block is 100 frames, and the turn back to 1000 then becomes pending.
    if (fadeLeft_ > 0) count = std::min<std::int64_t>(count, fadeLeft_);
    const bool looping = running_ && loopTo_ > loopFrom_;
    if (looping && active_.frame < loopTo_) count = std::min(count, loopTo_ - active_.frame);
    mixBlock(mix + 2 * done, count);
    done += count;
    stream_ += count;
    if (looping && active_.frame == loopTo_) {
      seekPending_ = true;
      seekTo_ = loopFrom_;
    }
  }
  for (std::int64_t i = 0; i < frames * 2; ++i)
    stereo[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -32768.0f, 32767.0f)));
}

// A new source or place takes over once it is ready where it would play.
void SoundMixer::takePending(std::int64_t frames) {
  // No change starts while a fade runs, so at most two voices sound at once.
  if (fadeLeft_ > 0) return;
  Voice next{sounds_[index(which_)], seekPending_ ? seekTo_ : active_.frame};
  if (next.sound == active_.sound && !seekPending_) return;
  // A null sound is silence and takes over at once. Otherwise the old voice plays on until the new
  // one covers the whole block.
  if (next.sound && !next.sound->ready(next.frame, frames)) return;
  startFade(std::move(next));
}

void SoundMixer::startFade(Voice next) {
  // Only a change of position adds a mark. Switching source at the same frame leaves the mapping
  // as it was.
  const bool jumps = next.frame != active_.frame;
  fading_ = std::move(active_);
  active_ = std::move(next);
  fadeLeft_ = kFadeFrames;
  seekPending_ = false;
  if (jumps) {
    marks_.push_back({stream_, active_.frame});
    if (marks_.size() > kMarksKept) marks_.pop_front();
  }
}

void SoundMixer::mixBlock(float* stereo, std::int64_t frames) {
  constexpr float step = 1.0f / kFadeFrames;
  if (fadeLeft_ > 0) {
    // The gain rises linearly. With 241 of 441 frames left, the new voice starts this block at
    // 200/441 and the old one at 241/441, each stepping by 1/441 per frame.
    const float rising = static_cast<float>(kFadeFrames - fadeLeft_) * step;
    if (running_ && active_.sound)
      active_.sound->addTo(active_.frame, frames, rising, step, stereo);
    if (fading_.sound) fading_.sound->addTo(fading_.frame, frames, 1.0f - rising, -step, stereo);
    fadeLeft_ -= static_cast<int>(frames);
    fading_.frame += frames;
    if (fadeLeft_ == 0) fading_ = {};
  } else if (running_ && active_.sound) {
    active_.sound->addTo(active_.frame, frames, 1.0f, 0.0f, stereo);
  }
  // The cursor advances only while a stream runs, so it stays put once fadeOut() has been called.
  if (running_) active_.frame += frames;
}

}  // namespace studio
