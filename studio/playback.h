#pragma once
// Plays the original sound or the chip preview through the system's sound
// output (Qt Multimedia), from a cursor that both share: switching between
// them keeps the position (A/B), and a new preview replaces the old one where
// it plays. The samples are 16-bit stereo at 44,100 Hz; the sink pulls them
// as it needs them, so nothing here blocks the window.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QAudioSink;
class QTimer;

namespace studio {

class SampleFeed;

class Playback final : public QObject {
  Q_OBJECT

 public:
  enum class Which { original, preview };
  static constexpr int kRate = 44'100;

  explicit Playback(QObject* parent = nullptr);
  ~Playback() override;

  // `samples` are interleaved frames; a mono sound is spread to both sides.
  // Replacing the sound that plays goes on at the same position.
  void setSound(Which which, std::vector<std::int16_t> samples, int channels);
  void clear();
  bool hasSound(Which which) const;
  // Interleaved stereo frames.
  const std::vector<std::int16_t>& sound(Which which) const;

  Which current() const { return current_; }
  // Plays `which` from now on, at the same position.
  void switchTo(Which which);
  void toggleAB();

  // False, with error() saying why, when there is no sound output.
  bool play();
  void pause();
  void togglePlay();
  bool playing() const { return playing_; }

  // The position heard now, in seconds; seek() moves it, playing or not.
  double position() const;
  void seek(double seconds);
  double length(Which which) const;

  // The frames the next read gives, for tests: what reaches the output.
  std::vector<std::int16_t> nextFrames(int frames);

 signals:
  void positionChanged(double seconds);
  void playingChanged(bool playing);
  void error(const QString& message);

 private:
  void sinkStateChanged();
  // Drops what the sink holds and plays on from `seconds`.
  void restartAt(double seconds);

  std::unique_ptr<SampleFeed> feed_;
  std::unique_ptr<QAudioSink> sink_;
  QTimer* ticker_ = nullptr;
  Which current_ = Which::preview;
  bool playing_ = false;
};

}  // namespace studio
