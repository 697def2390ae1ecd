#pragma once
// The chip preview of the studio's MML text, made by the player library as
// scorvane-cli --preview makes it: the text read and laid out at the tempo
// and compensation it was generated with, then rendered with each channel
// alone (the stems), which mute and solo mix without rendering again.
//
// A change while the preview plays must be heard at once, so the renderer
// first renders the audible mix from the cursor onwards a little at a time
// into a sound that plays while it grows, and only then the whole preview
// with its stems; both on a worker thread, the newest request first.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "player/mixer.h"
#include "player/timeline.h"
#include "studio/play_sound.h"

namespace studio {

struct Preview {
  player::Timeline timeline;
  player::Rendering rendering;  // the mix, and a stem for every channel of the text
};

// Reads and lays out `mml`; the problem, empty on success.
std::string layOutPreview(const std::string& mml, int tempo, int compensation,
                          player::Timeline& timeline);

// The whole preview with its stems, every channel heard; `stopped` as the
// player's renderTimeline takes it.
player::Rendering renderPreview(const player::Timeline& timeline,
                                const std::function<bool()>& stopped = {});

// A sound of the preview's length, to be rendered from the sixtieth at or
// after `frame` (the frame from which it should be heard).
std::shared_ptr<PlaySound> previewSoundFrom(const player::Timeline& timeline, std::int64_t frame);

// Renders `sound` from its first frame to render on to the end, the channels
// of `audible` mixed, marking each piece ready as it is done: the first
// tens of milliseconds at once. Returns false when `stopped` said yes first,
// which it is asked only once half a second lies ready.
bool renderHeard(const player::Timeline& timeline, const player::ChannelSet& audible,
                 PlaySound& sound, const std::function<bool()>& stopped = {});

// The channels of `audible` mixed from the stems; every channel gives the mix itself.
std::vector<std::int16_t> mixAudible(const player::Rendering& rendering,
                                     const player::ChannelSet& audible);

// The sound of `preview` with the channels of `audible`: its own mix, not a
// copy, when every channel is heard.
std::shared_ptr<const PlaySound> audibleSound(const std::shared_ptr<const Preview>& preview,
                                              const player::ChannelSet& audible);

// The channel letters of the text, in stem order.
std::string channelLetters(const player::Timeline& timeline);

// The worker: each request renders `heard` (when given) as renderHeard()
// does, then the whole preview, handed to `done` on this object's thread. A
// new request stops the one under way, which then never calls its `done`.
class PreviewRenderer final : public QObject {
  Q_OBJECT

 public:
  struct Request {
    player::Timeline timeline;
    player::ChannelSet audible{};
    std::shared_ptr<PlaySound> heard;
  };
  using Done = std::function<void(std::shared_ptr<const Preview>)>;

  explicit PreviewRenderer(QObject* parent = nullptr);
  ~PreviewRenderer() override;  // stops the work under way

  void start(Request request, Done done);
  // Stops the work under way; its `done` is not called.
  void cancel();
  bool busy() const { return busy_.load(); }

 private:
  struct Job {
    Request request;
    Done done;
  };
  void work();
  void run(Job job, std::uint64_t ticket);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> next_;
  bool quit_ = false;
  std::atomic<std::uint64_t> ticket_{0};
  std::atomic<bool> busy_{false};
  std::thread worker_;
};

}  // namespace studio
