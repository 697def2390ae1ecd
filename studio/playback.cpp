#include "studio/playback.h"

#include <pthread.h>
#include <sched.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "player/timeline.h"

namespace studio {
namespace {

// What the output holds ahead of what is heard: a change is heard this much
// later at most, and the output's thread may be held up this long unheard.
constexpr int kBufferMs = 130;
// How often the output's count of frames played is read.
constexpr int kSampleMs = 10;

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The device the sink pulls from, on the output's thread.
class MixerDevice final : public QIODevice {
 public:
  MixerDevice(SoundMixer& mixer, QObject* parent) : QIODevice(parent), mixer_(mixer) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 1 << 20; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 frames = maxSize / 4;
    mixer_.read(reinterpret_cast<std::int16_t*>(data), frames);
    return frames * 4;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  SoundMixer& mixer_;
};

}  // namespace

// The sound output and what it has played, on a thread of its own: the sink
// pulls every twenty milliseconds from a timer of the thread it lives on.
class AudioOutput final : public QObject {
 public:
  AudioOutput(SoundMixer& mixer, Playback* owner)
      : owner_(owner),
        mixer_(mixer),
        device_(new MixerDevice(mixer, this)),
        sampler_(new QTimer(this)),
        closer_(new QTimer(this)) {
    sampler_->setInterval(kSampleMs);
    connect(sampler_, &QTimer::timeout, this, &AudioOutput::sample);
    closer_->setSingleShot(true);
    connect(closer_, &QTimer::timeout, this, &AudioOutput::close);
  }

  // On the output's thread: a stream from the mixer's cursor.
  bool open(const QAudioDevice& device, const QAudioFormat& format) {
    close();
    keepUpUnderLoad();
    sink_ = new QAudioSink(device, format, this);
    sink_->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
    connect(sink_, &QAudioSink::stateChanged, this, [this] {
      if (sink_ && sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError)
        QMetaObject::invokeMethod(owner_, [owner = owner_] { owner->outputFailed(); });
    });
    mixer_.startStream();
    heardUsecs_ = 0;
    sampledAt_ = nowNs();
    sink_->start(device_);
    if (sink_->error() != QAudio::NoError) {
      close();
      return false;
    }
    sampler_->start();
    return true;
  }

  // After `ms`, once a fade out has been heard.
  void closeLater(int ms) { closer_->start(ms); }

  void close() {
    closer_->stop();
    sampler_->stop();
    heardUsecs_ = 0;
    if (!sink_) return;
    sink_->stop();
    delete sink_;
    sink_ = nullptr;
  }

  // Any thread: the frames of the stream heard so far, carried on from the
  // last reading by the time since, within a reading's period.
  std::int64_t heardStreamFrames() const {
    const std::int64_t usecs = heardUsecs_.load();
    if (usecs <= 0) return 0;
    const std::int64_t since =
        std::clamp<std::int64_t>((nowNs() - sampledAt_.load()) / 1000, 0, 2 * kSampleMs * 1000);
    return (usecs + since) * Playback::kRate / 1'000'000;
  }

 private:
  // Where the system allows it (an audio group's limits, or as root), the
  // thread runs before ordinary ones: its work is a few microseconds every
  // twenty milliseconds, and a busy machine must not make it late. Elsewhere
  // it stays as it is.
  static void keepUpUnderLoad() {
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_RR);
    pthread_setschedparam(pthread_self(), SCHED_RR, &priority);
  }

  void sample() {
    if (!sink_) return;
    const std::int64_t usecs = sink_->processedUSecs();
    sampledAt_ = nowNs();
    heardUsecs_ = usecs;
  }

  Playback* owner_;
  SoundMixer& mixer_;
  MixerDevice* device_;
  QTimer* sampler_;
  QTimer* closer_;
  QAudioSink* sink_ = nullptr;
  std::atomic<std::int64_t> heardUsecs_{0};
  std::atomic<std::int64_t> sampledAt_{0};
};

Playback::Playback(QObject* parent)
    : QObject(parent), thread_(new QThread(this)), output_(new AudioOutput(mixer_, this)) {
  thread_->setObjectName(QStringLiteral("sound output"));
  output_->moveToThread(thread_);
  thread_->start(QThread::TimeCriticalPriority);
  ticker_ = new QTimer(this);
  ticker_->setInterval(30);
  connect(ticker_, &QTimer::timeout, this, &Playback::tick);
}

Playback::~Playback() {
  QMetaObject::invokeMethod(
      output_, [this] { output_->close(); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete output_;
}

void Playback::setSound(Which which, std::vector<std::int16_t> samples, int channels) {
  replaceSound(which, std::make_shared<const PlaySound>(std::move(samples), channels));
}

void Playback::replaceSound(Which which, std::shared_ptr<const PlaySound> sound) {
  mixer_.setSound(which, std::move(sound));
}

void Playback::clear() {
  pause();
  mixer_.setSound(Which::original, nullptr);
  mixer_.setSound(Which::preview, nullptr);
  setLoop(0, 0);
  seek(0);
}

bool Playback::hasSound(Which which) const {
  const std::shared_ptr<const PlaySound> held = sound(which);
  return held && held->frames() > 0;
}

std::shared_ptr<const PlaySound> Playback::sound(Which which) const {
  return mixer_.sound(which);
}

double Playback::length(Which which) const {
  const std::shared_ptr<const PlaySound> held = sound(which);
  return held ? static_cast<double>(held->frames()) / kRate : 0.0;
}

void Playback::switchTo(Which which) {
  mixer_.select(which);
}

void Playback::toggleAB() {
  switchTo(current() == Which::preview ? Which::original : Which::preview);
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
  if (position() >= length(current())) seek(looping() ? loopFrom_ : 0);
  bool opened = false;
  QMetaObject::invokeMethod(
      output_, [&] { opened = output_->open(device, format); }, Qt::BlockingQueuedConnection);
  if (!opened) {
    emit error(tr("The sound output could not be opened"));
    return false;
  }
  playing_ = true;
  ticker_->start();
  emit playingChanged(true);
  return true;
}

// The sound fades out, heard a buffer later; the output closes after that.
void Playback::pause() {
  if (!playing_) return;
  const std::int64_t heard = mixer_.soundFrameAt(output_->heardStreamFrames());
  playing_ = false;
  ticker_->stop();
  mixer_.fadeOut();
  mixer_.seek(heard);
  QMetaObject::invokeMethod(output_, [this] { output_->closeLater(kBufferMs * 2 + 100); });
  emit playingChanged(false);
  emit positionChanged(position());
}

void Playback::stop() {
  pause();
  seek(looping() ? loopFrom_ : 0.0);
}

void Playback::togglePlay() {
  if (playing_)
    pause();
  else
    play();
}

double Playback::position() const {
  const std::int64_t frame =
      playing_ ? mixer_.soundFrameAt(output_->heardStreamFrames()) : mixer_.frame();
  return static_cast<double>(std::max<std::int64_t>(frame, 0)) / kRate;
}

// While it plays, the cursor moves once the new place is heard.
void Playback::seek(double seconds) {
  mixer_.seek(std::llround(std::max(seconds, 0.0) * kRate));
  if (!playing_) emit positionChanged(position());
}

void Playback::setLoop(double from, double to) {
  loopFrom_ = std::max(from, 0.0);
  loopTo_ = std::max(to, loopFrom_);
  if (!hasLoop()) looping_ = false;
  applyLoop();
}

void Playback::setLooping(bool on) {
  looping_ = on && hasLoop();
  applyLoop();
}

void Playback::applyLoop() {
  if (looping())
    mixer_.setLoop(std::llround(loopFrom_ * kRate), std::llround(loopTo_ * kRate));
  else
    mixer_.setLoop(0, 0);
  emit loopChanged();
}

std::int64_t Playback::renderFrom() const {
  constexpr std::int64_t step = player::kSamplesPerSixtieth;
  if (!playing_) return mixer_.frame() / step * step;
  // The next sixtieth the output reads: its first piece is ready in a few
  // milliseconds, and until then the output plays on what it has.
  return (mixer_.frame() + step - 1) / step * step;
}

double Playback::level() const {
  const std::shared_ptr<const PlaySound> held = sound(current());
  if (!playing_ || !held) return 0.0;
  const std::int64_t frame = mixer_.soundFrameAt(output_->heardStreamFrames());
  return held->peak(frame - kRate / 20, kRate / 20) / 32768.0;
}

void Playback::tick() {
  const double at = position();
  emit positionChanged(at);
  if (!looping() && at >= length(current())) pause();
}

void Playback::outputFailed() {
  if (!playing_) return;
  emit error(tr("The sound output stopped with an error"));
  pause();
}

}  // namespace studio
