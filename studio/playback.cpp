#include "studio/playback.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace studio {

// The device the sink pulls from: the current sound's frames from the shared
// position, silence past its end. The sink may read on its own thread.
class SampleFeed final : public QIODevice {
 public:
  SampleFeed() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

  void setSound(Playback::Which which, std::vector<std::int16_t> samples) {
    std::lock_guard lock(mutex_);
    (which == Playback::Which::original ? original_ : preview_) = std::move(samples);
  }
  void select(Playback::Which which) {
    std::lock_guard lock(mutex_);
    current_ = which;
  }
  const std::vector<std::int16_t>& sound(Playback::Which which) const {
    return which == Playback::Which::original ? original_ : preview_;
  }
  std::int64_t frame() const {
    std::lock_guard lock(mutex_);
    return frame_;
  }
  void setFrame(std::int64_t frame) {
    std::lock_guard lock(mutex_);
    frame_ = std::max<std::int64_t>(frame, 0);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 1 << 20; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    std::lock_guard lock(mutex_);
    const std::vector<std::int16_t>& from =
        current_ == Playback::Which::original ? original_ : preview_;
    const std::int64_t frames = maxSize / 4;
    const std::int64_t have = static_cast<std::int64_t>(from.size() / 2);
    const std::int64_t copied = std::clamp<std::int64_t>(have - frame_, 0, frames);
    if (copied > 0) std::memcpy(data, from.data() + frame_ * 2, copied * 4);
    std::memset(data + copied * 4, 0, (frames - copied) * 4);
    frame_ += frames;
    return frames * 4;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> original_;
  std::vector<std::int16_t> preview_;
  Playback::Which current_ = Playback::Which::preview;
  std::int64_t frame_ = 0;
};

Playback::Playback(QObject* parent) : QObject(parent), feed_(std::make_unique<SampleFeed>()) {
  ticker_ = new QTimer(this);
  ticker_->setInterval(30);
  connect(ticker_, &QTimer::timeout, this, [this] {
    const double at = position();
    emit positionChanged(at);
    if (at >= length(current_)) pause();
  });
}

Playback::~Playback() {
  if (sink_) sink_->stop();
}

void Playback::setSound(Which which, std::vector<std::int16_t> samples, int channels) {
  if (channels == 1) {
    std::vector<std::int16_t> stereo(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = samples[i];
    samples = std::move(stereo);
  }
  feed_->setSound(which, std::move(samples));
  // What the sink holds already is of the old sound: the new one is heard at once.
  if (playing_ && which == current_) restartAt(position());
}

void Playback::clear() {
  pause();
  feed_->setSound(Which::original, {});
  feed_->setSound(Which::preview, {});
  seek(0);
}

bool Playback::hasSound(Which which) const {
  return !sound(which).empty();
}

const std::vector<std::int16_t>& Playback::sound(Which which) const {
  return feed_->sound(which);
}

double Playback::length(Which which) const {
  return static_cast<double>(sound(which).size() / 2) / kRate;
}

void Playback::switchTo(Which which) {
  const double at = position();
  current_ = which;
  feed_->select(which);
  // What the sink holds already is of the other sound: start it anew here.
  if (playing_) restartAt(at);
}

void Playback::restartAt(double seconds) {
  sink_->reset();
  feed_->setFrame(static_cast<std::int64_t>(seconds * kRate));
  sink_->start(feed_.get());
}

void Playback::toggleAB() {
  switchTo(current_ == Which::preview ? Which::original : Which::preview);
}

bool Playback::play() {
  if (playing_) return true;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    emit error(tr("No sound output found: playback is not available"));
    return false;
  }
  QAudioFormat format;
  format.setSampleRate(kRate);
  format.setChannelCount(2);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) {
    emit error(tr("The sound output does not take 16-bit stereo at 44,100 Hz"));
    return false;
  }
  if (position() >= length(current_)) seek(0);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setBufferSize(kRate * 4 / 10);  // a tenth of a second
  connect(sink_.get(), &QAudioSink::stateChanged, this, &Playback::sinkStateChanged);
  sink_->start(feed_.get());
  if (sink_->error() != QAudio::NoError) {
    sink_.reset();
    emit error(tr("The sound output could not be opened"));
    return false;
  }
  playing_ = true;
  ticker_->start();
  emit playingChanged(true);
  return true;
}

void Playback::pause() {
  if (!playing_) return;
  const double at = position();
  playing_ = false;
  ticker_->stop();
  sink_->stop();
  sink_.reset();
  feed_->setFrame(static_cast<std::int64_t>(at * kRate));
  emit playingChanged(false);
  emit positionChanged(at);
}

void Playback::togglePlay() {
  if (playing_)
    pause();
  else
    play();
}

// What the sink has taken but not yet sounded is not heard yet.
double Playback::position() const {
  std::int64_t frame = feed_->frame();
  if (playing_ && sink_) frame -= (sink_->bufferSize() - sink_->bytesFree()) / 4;
  return static_cast<double>(std::max<std::int64_t>(frame, 0)) / kRate;
}

void Playback::seek(double seconds) {
  seconds = std::max(seconds, 0.0);
  if (playing_)
    restartAt(seconds);
  else
    feed_->setFrame(static_cast<std::int64_t>(seconds * kRate));
  emit positionChanged(position());
}

std::vector<std::int16_t> Playback::nextFrames(int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  feed_->read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(out.size() * 2));
  return out;
}

void Playback::sinkStateChanged() {
  if (!sink_) return;
  if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
    emit error(tr("The sound output stopped with an error"));
    pause();
  }
}

}  // namespace studio
