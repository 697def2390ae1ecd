#pragma once
// Plays the original sound or the chip preview through the system's sound
// output (Qt Multimedia), from a cursor that both share: switching between
// them keeps the position (A/B), and a new preview replaces the old one where
// it plays, with a short crossfade and never a gap (see SoundMixer).
//
// The output runs on a thread of its own, so that work on the window's thread
// never starves it, and the position is the one heard: the output's count of
// frames played, not the frames handed to it nor a clock.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "studio/play_sound.h"
#include "studio/sound_mixer.h"

class QThread;
class QTimer;

namespace studio {

class AudioOutput;

class Playback final : public QObject {
  Q_OBJECT

 public:
  using Which = SoundMixer::Which;
  static constexpr int kRate = 44'100;

  explicit Playback(QObject* parent = nullptr);
  ~Playback() override;

  // A whole sound; `samples` are interleaved when stereo.
  void setSound(Which which, std::vector<std::int16_t> samples, int channels);
  // Replaces a source by `sound`, which may still be rendering: what plays
  // goes on until the new sound is ready at the cursor, then crossfades to it.
  // It may be called from any thread.
  void replaceSound(Which which, std::shared_ptr<const PlaySound> sound);
  void clear();
  bool hasSound(Which which) const;
  std::shared_ptr<const PlaySound> sound(Which which) const;

  Which current() const { return mixer_.selected(); }
  // Plays `which` from now on, at the same position.
  void switchTo(Which which);
  void toggleAB();

  // False, with error() saying why, when there is no sound output.
  bool play();
  void pause();
  // Pauses and goes back to the loop's start, or the start.
  void stop();
  void togglePlay();
  bool playing() const { return playing_; }

  // The position heard now, in seconds; seek() moves it, playing or not.
  double position() const;
  void seek(double seconds);
  double length(Which which) const;

  // A stretch of time played over and over once it is reached; from >= to
  // clears it. setLooping() turns it on and off, keeping the stretch.
  void setLoop(double from, double to);
  void setLooping(bool on);
  bool looping() const { return looping_ && loopTo_ > loopFrom_; }
  bool hasLoop() const { return loopTo_ > loopFrom_; }
  double loopFrom() const { return loopFrom_; }
  double loopTo() const { return loopTo_; }

  // The first frame a new preview should be rendered from to be heard soonest:
  // the next sixtieth the output reads while it plays, the cursor's else.
  std::int64_t renderFrom() const;
  // The loudness of what is heard now, 0 to 1 (the peak of the last 50 ms).
  double level() const;

 signals:
  void positionChanged(double seconds);
  void playingChanged(bool playing);
  void loopChanged();
  void error(const QString& message);

 private:
  friend class AudioOutput;
  void tick();
  void outputFailed();
  void applyLoop();

  SoundMixer mixer_;
  QThread* thread_ = nullptr;
  AudioOutput* output_ = nullptr;  // lives on thread_
  QTimer* ticker_ = nullptr;
  bool playing_ = false;
  bool looping_ = false;
  double loopFrom_ = 0;
  double loopTo_ = 0;
};

}  // namespace studio
