#pragma once
// Runs slow work (a whole chip preview, a spectrogram) on a worker thread,
// one piece at a time, so that the window goes on answering and playing.
// While one runs, further requests wait and only the last of them runs next:
// a quick series of changes costs two runs, not one each. What the work
// returns runs afterwards on this object's thread; the task's owner drops
// results it no longer wants.

#include <QObject>
#include <functional>
#include <optional>
#include <thread>

namespace studio {

class LatestTask final : public QObject {
  Q_OBJECT

 public:
  using Finish = std::function<void()>;
  using Work = std::function<Finish()>;

  explicit LatestTask(QObject* parent = nullptr);
  ~LatestTask() override;  // waits for the work under way; its finish never runs

  void start(Work work);
  bool running() const { return worker_.joinable(); }

 private:
  void launch(Work work);
  void workerDone(const Finish& finish);

  std::thread worker_;
  std::optional<Work> next_;
};

}  // namespace studio
