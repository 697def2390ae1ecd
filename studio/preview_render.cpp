/*
 * Lays out the studio's MML text and renders its chip preview, either whole with its stems or from
 * a frame onwards, a piece at a time, into a PlaySound that can play while it grows.
 * PreviewRenderer keeps at most one waiting Job behind mutex_: start() replaces it and raises the
 * ticket, and the worker thread takes it and runs renderHeard() and then renderPreview(). The
 * worker then queues the result back to the object's thread. Each stage compares the ticket it
 * began with against the current one, so any later start(), cancel() or the destructor makes the
 * stale work stop early and keeps its `done` from running.
 */
#include "studio/preview_render.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "player/mml_reader.h"
#include "steps/preview_step.h"

namespace studio {
namespace {

// The first piece heard after a change: three sixtieths, some fifty
// milliseconds, done in a few; the pieces then double up to a second.
constexpr std::int64_t kFirstPiece = 3;
// Pieces run 3, 6, 12, 24, 48 sixtieths and then stay at 60.
constexpr std::int64_t kLargestPiece = 60;
// What lies ready before a newer request may stop the rendering.
constexpr std::int64_t kReadyBeforeStopping = 30;

// A set with every slot on, so the whole render and its mix hear all channels.
player::ChannelSet everyChannel() {
  player::ChannelSet all{};
  all.fill(true);
  return all;
}

}  // namespace

std::string layOutPreview(const std::string& mml, int tempo, int compensation,
                          player::Timeline& timeline) {
  return steps::layOutText(mml, "MML", tempo, compensation, timeline);
}

player::Rendering renderPreview(const player::Timeline& timeline,
                                const std::function<bool()>& stopped) {
  return player::renderTimeline(timeline, {}, everyChannel(), true, stopped);
}

std::shared_ptr<PlaySound> previewSoundFrom(const player::Timeline& timeline, std::int64_t frame) {
  // Rounds `frame` up to the next sixtieth boundary and clamps it to the timeline. A negative
  // frame counts as 0, a frame one past a boundary moves to the next sixtieth, and a frame past
  // the end gives `sixtieths`, which leaves nothing to render.
  const std::int64_t sixtieth = std::clamp<std::int64_t>(
      (std::max<std::int64_t>(frame, 0) + player::kSamplesPerSixtieth - 1) /
          player::kSamplesPerSixtieth,
      0, timeline.sixtieths);
  // The sound spans the whole timeline, but only samples from the chosen sixtieth's first frame
  // onwards will be rendered.
  return PlaySound::toRender(timeline.sixtieths * player::kSamplesPerSixtieth,
                             sixtieth * player::kSamplesPerSixtieth);
}

bool renderHeard(const player::Timeline& timeline, const player::ChannelSet& audible,
                 PlaySound& sound, const std::function<bool()>& stopped) {
  // previewSoundFrom() puts renderFrom() on a sixtieth boundary, so this division is exact for
  // such sounds.
  const std::int64_t first = sound.renderFrom() / player::kSamplesPerSixtieth;
  player::TimelineRenderer renderer(timeline, {}, audible, first);
  // Each sixtieth is written straight into the sound's buffer at its own offset, so the part
  // already marked ready is never moved or copied.
  std::int16_t* const samples = sound.writable().data();
  std::int64_t piece = kFirstPiece;
  while (!renderer.done()) {
    for (std::int64_t i = 0; i < piece && !renderer.done(); ++i)
      renderer.renderSixtieth(samples + renderer.next() * player::kSamplesPerSixtieth);
    // Marking readiness after every piece lets the mixer's takePending() switch to this sound as
    // soon as the frames at the cursor exist.
    sound.markReady(renderer.next() * player::kSamplesPerSixtieth);
    piece = std::min(piece * 2, kLargestPiece);
    // The newer-request check falls only between pieces. The ready sixtieths add up to 3, 9, 21
    // and then 45, so `stopped` is first asked after the fourth piece.
    if (stopped && renderer.next() - first >= kReadyBeforeStopping && stopped()) return false;
  }
  return true;
}

std::vector<std::int16_t> mixAudible(const player::Rendering& rendering,
                                     const player::ChannelSet& audible) {
  // With no stems, or every stem audible, the rendered mix is returned as it stands.
  bool everyOne = true;
  for (const player::Stem& stem : rendering.stems) everyOne = everyOne && audible[stem.slot];
  if (everyOne) return rendering.mix;
  // Sums in 32 bits, so stems that add past the 16-bit range are clamped rather than wrapped.
  std::vector<std::int32_t> sum(rendering.mix.size());
  for (const player::Stem& stem : rendering.stems) {
    if (!audible[stem.slot]) continue;
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += stem.samples[i];
  }
  std::vector<std::int16_t> mix(sum.size());
  for (std::size_t i = 0; i < sum.size(); ++i)
    mix[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32767, 32767));
  return mix;
}

std::shared_ptr<const PlaySound> audibleSound(const std::shared_ptr<const Preview>& preview,
                                              const player::ChannelSet& audible) {
  bool everyOne = true;
  for (const player::Stem& stem : preview->rendering.stems)
    everyOne = everyOne && audible[stem.slot];
  // The aliasing shared_ptr points at the preview's own mix and shares ownership of the whole
  // preview, which therefore lives as long as this sound.
  if (everyOne)
    return std::make_shared<const PlaySound>(
        std::shared_ptr<const std::vector<std::int16_t>>(preview, &preview->rendering.mix), 1);
  return std::make_shared<const PlaySound>(mixAudible(preview->rendering, audible), 1);
}

std::string channelLetters(const player::Timeline& timeline) {
  std::string letters;
  for (const player::ChannelTimeline& channel : timeline.channels)
    letters += player::kChannelLetters[channel.slot];
  return letters;
}

// worker_ is declared last, so the thread starts only after the mutex, the condition variable and
// the job slot exist.
PreviewRenderer::PreviewRenderer(QObject* parent) : QObject(parent), worker_([this] { work(); }) {}

PreviewRenderer::~PreviewRenderer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    // Raising the ticket makes the running job's `stopped` return true, so join() waits for a
    // render that is ending early rather than running to completion.
    ++ticket_;
  }
  wake_.notify_one();
  worker_.join();
}

void PreviewRenderer::start(Request request, Done done) {
  {
    std::lock_guard lock(mutex_);
    // A job the worker has not yet taken is overwritten, and its `done` is never called.
    next_ = Job{std::move(request), std::move(done)};
    ++ticket_;
    busy_ = true;
  }
  wake_.notify_one();
}

void PreviewRenderer::cancel() {
  std::lock_guard lock(mutex_);
  // busy_ is left set; the worker clears it once the job it is running returns.
  next_.reset();
  ++ticket_;
}

void PreviewRenderer::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // quit_ is tested first, so on destruction a waiting job is dropped unrun.
    wake_.wait(lock, [this] { return quit_ || next_; });
    if (quit_) return;
    Job job = std::move(*next_);
    next_.reset();
    // The ticket is read under the lock at the moment the job is taken, so any later start() or
    // cancel() makes it differ.
    const std::uint64_t ticket = ticket_;
    lock.unlock();
    run(std::move(job), ticket);
    lock.lock();
    // busy_ stays true when a newer job arrived while this one ran.
    if (!next_) busy_ = false;
  }
}

void PreviewRenderer::run(Job job, std::uint64_t ticket) {
  // Reads the atomic without the lock, so it can be polled cheaply during rendering.
  const auto stopped = [this, ticket] { return ticket_.load() != ticket; };
  Request& request = job.request;
  // The heard part comes first, so the cursor's audio is playable before the long whole render. A
  // stop here skips the whole render.
  if (request.heard && !renderHeard(request.timeline, request.audible, *request.heard, stopped))
    return;
  auto preview = std::make_shared<Preview>();
  preview->rendering = renderPreview(request.timeline, stopped);
  // renderPreview() may return partway through when stopped, so such a rendering is discarded.
  if (stopped()) return;
  preview->timeline = std::move(request.timeline);
  // Queued to this object: dropped if it is gone by then; checked again
  // there, since a request may come between.
  QMetaObject::invokeMethod(
      this,
      [this, ticket, done = std::move(job.done), preview = std::move(preview)] {
        if (ticket_.load() == ticket) done(preview);
      },
      Qt::QueuedConnection);
}

}  // namespace studio
