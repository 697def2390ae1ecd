/*
 * start runs steps::imitateSoundFile on a worker thread. While a search runs, start keeps only the
 * newest job in next_ and raises the shared cancel flag, which the search polls through
 * WorkerHost. The worker posts workerDone back to the runner's thread as a queued call. workerDone
 * joins the thread, then either launches the waiting job or stores the result and emits finished.
 * wanted_ tells a cancel from a restart: launch sets it, and only cancel clears it.
 */
#include "studio/imitation_runner.h"

#include <QMetaObject>

#include "steps/imitate_step.h"

namespace studio {

// Lives on the worker thread for one search.
class ImitationRunner::WorkerHost final : public imitate::ImitateHost {
 public:
  WorkerHost(ImitationRunner& runner, std::atomic<bool>& cancel)
      : runner_(runner), cancel_(cancel) {}
  void progress(double done) override { emit runner_.progressed(done); }
  bool stopRequested() override { return cancel_.load(); }

 private:
  ImitationRunner& runner_;
  std::atomic<bool>& cancel_;
};

ImitationRunner::ImitationRunner(QObject* parent) : QObject(parent) {}

ImitationRunner::~ImitationRunner() {
  next_.reset();
  cancelRequested_.store(true);
  if (worker_.joinable()) worker_.join();
}

void ImitationRunner::start(const std::string& soundPath,
                            const imitate::ImitateSettings& settings) {
  if (running()) {
    next_ = Job{soundPath, settings};
    cancelRequested_.store(true);
    return;
  }
  launch({soundPath, settings});
}

void ImitationRunner::cancel() {
  next_.reset();
  wanted_ = false;
  cancelRequested_.store(true);
}

void ImitationRunner::launch(const Job& job) {
  cancelRequested_.store(false);
  wanted_ = true;
  worker_ = std::thread([this, job] {
    WorkerHost host(*this, cancelRequested_);
    imitate::Imitation imitation;
    const steps::FileOutcome outcome =
        steps::imitateSoundFile(job.soundPath, job.settings, &host, imitation, {}, {});
    // A search that succeeded after a stop request was raised counts as failed, so a replaced
    // job's imitation is never kept.
    const bool ok = outcome.succeeded && !cancelRequested_.load();
    const QString message = QString::fromStdString(outcome.message);
    QMetaObject::invokeMethod(
        this,
        [this, ok, message, imitation = std::move(imitation)]() mutable {
          workerDone(ok, message, std::move(imitation));
        },
        Qt::QueuedConnection);
  });
}

// Back on the runner's thread once the worker has nothing left to do.
void ImitationRunner::workerDone(bool ok, const QString& message, imitate::Imitation imitation) {
  if (worker_.joinable()) worker_.join();
  if (next_) {
    const Job job = *next_;
    next_.reset();
    launch(job);
    return;
  }
  // A search that ended well just as it was cancelled is dropped all the same.
  ok = ok && wanted_;
  if (ok) result_ = std::move(imitation);
  // A cancelled search reports an empty message, whatever the search said.
  emit finished(ok, wanted_ ? message : QString());
}

}  // namespace studio
