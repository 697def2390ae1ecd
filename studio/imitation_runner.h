#pragma once
// Runs the imitation of a sound (steps/imitate_step) on a worker thread, so
// the window keeps painting and playing, with its progress as signals and a
// cancel request as the search's own stop request, as the analysis has them.

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "imitate/imitate.h"

namespace studio {

class ImitationRunner final : public QObject {
  Q_OBJECT

 public:
  explicit ImitationRunner(QObject* parent = nullptr);
  ~ImitationRunner() override;  // stops a running search and waits for it

  // Imitates the sound file at `soundPath`. One already running is stopped
  // first and this one follows it; only the last one started reports its end.
  void start(const std::string& soundPath, const imitate::ImitateSettings& settings);
  // Stops the search under way; it reports no result.
  void cancel();
  bool running() const { return worker_.joinable(); }
  // The last imitation that finished well.
  const imitate::Imitation& result() const { return result_; }

 signals:
  void progressed(double shareDone);
  // `ok`: result() holds the new imitation; otherwise `message` says why not
  // (empty when it was cancelled).
  void finished(bool ok, const QString& message);

 private:
  class WorkerHost;
  struct Job {
    std::string soundPath;
    imitate::ImitateSettings settings;
  };
  void launch(const Job& job);
  void workerDone(bool ok, const QString& message, imitate::Imitation imitation);

  std::thread worker_;
  std::atomic<bool> cancelRequested_{false};
  std::optional<Job> next_;
  bool wanted_ = false;  // the search under way was not cancelled
  imitate::Imitation result_;
};

}  // namespace studio
