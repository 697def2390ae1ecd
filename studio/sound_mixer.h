#pragma once
// What the sound output reads: the original or the chip preview from the
// studio's cursor, where every change (a new preview, the other source, a
// seek, the loop's turn, a start or a pause) crossfades over ten
// milliseconds instead of jumping, so that nothing clicks. A new sound waits
// until it is ready where it would be heard, and the old one plays on until
// then. The window's thread changes it while the output's thread reads; each
// call holds a lock for a few microseconds at most.
//
// The output counts the frames it has read (its stream); the mixer keeps
// which frame of the sound each stretch of the stream held, so that the
// position heard can be told from the output's own count of frames played.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "studio/play_sound.h"

namespace studio {

class SoundMixer {
 public:
  enum class Which { original, preview };
  static constexpr int kFadeFrames = 441;  // ten milliseconds

  // Replaces a source; heard, when it is the one playing, from where it plays.
  void setSound(Which which, std::shared_ptr<const PlaySound> sound);
  std::shared_ptr<const PlaySound> sound(Which which) const;
  void select(Which which);
  Which selected() const;
  // Moves to `frame`: at once when no stream runs, else with a crossfade.
  void seek(std::int64_t frame);
  // Turns from `to` back to `from` while the stream runs; to <= from: no loop.
  void setLoop(std::int64_t from, std::int64_t to);
  // The next frame read (or to be read once a seek takes hold).
  std::int64_t frame() const;

  // A new stream starts at stream frame 0 from the cursor, fading in.
  void startStream();
  // The stream fades out from the next frame read and stays silent.
  void fadeOut();
  // The frame of the sound heard at `streamFrame`.
  std::int64_t soundFrameAt(std::int64_t streamFrame) const;

  // The output's side: the next `frames` stereo frames.
  void read(std::int16_t* stereo, std::int64_t frames);

 private:
  struct Voice {
    std::shared_ptr<const PlaySound> sound;  // null: silence
    std::int64_t frame = 0;
  };
  struct Mark {
    std::int64_t stream = 0;
    std::int64_t frame = 0;
  };
  void takePending(std::int64_t frames);
  void startFade(Voice next);
  void mixBlock(float* stereo, std::int64_t frames);

  mutable std::mutex mutex_;
  std::shared_ptr<const PlaySound> sounds_[2];
  Which which_ = Which::preview;
  Voice active_;
  Voice fading_;
  int fadeLeft_ = 0;
  bool seekPending_ = false;
  std::int64_t seekTo_ = 0;
  bool running_ = false;  // a stream plays: not before its start, nor after a fade out
  std::int64_t loopFrom_ = 0;
  std::int64_t loopTo_ = 0;
  std::int64_t stream_ = 0;
  std::deque<Mark> marks_;
  std::vector<float> mix_;  // the output's, kept to spare it an allocation a read
};

}  // namespace studio
