/*
 * Runs one analysis job at a time on its own thread. WorkerHost relays the job's progress as
 * signals and turns the shared cancel flag into a stop request. Starting a job while one runs
 * cancels it and queues the new one in next_. When the worker ends, workerDone runs on the
 * runner's thread, joins the worker and either launches the queued job or emits finished.
 */
#include "studio/analysis_runner.h"

#include <QMetaObject>

#include "analyser/progress.h"

namespace studio {

// Lives on the worker thread for one job.
class AnalysisRunner::WorkerHost final : public analyser::JobHost {
 public:
  WorkerHost(AnalysisRunner& runner, std::atomic<bool>& cancel)
      : runner_(runner), cancel_(cancel) {}
  void attach(analyser::Analyser& analyser) { analyser_ = &analyser; }
  const std::string& message() const { return message_; }

  // Keeps only the last message shown; it is reported when the job ends.
  void showMessage(const std::string& text, bool) override { message_ = text; }
  bool openProgress() override {
    share_.start();
    return true;
  }
  void updateProgress(double remainingSeconds) override {
    // Emitted from the worker thread, so the connected slots receive it across threads.
    emit runner_.progressed(share_.at(remainingSeconds), remainingSeconds);
  }
  void closeProgress() override {}
  void pumpEvents() override {
    // The cancel flag is polled only at the job's own event pumps, so a stop takes effect at its
    // next step.
    if (cancel_.load() && analyser_ != nullptr) analyser_->requestStop();
  }

 private:
  AnalysisRunner& runner_;
  std::atomic<bool>& cancel_;
  analyser::Analyser* analyser_ = nullptr;
  analyser::ShareDone share_;
  std::string message_;
};

AnalysisRunner::AnalysisRunner(QObject* parent) : QObject(parent) {}

AnalysisRunner::~AnalysisRunner() {
  // next_ is cleared first, so a workerDone still queued cannot launch a further job.
  next_.reset();
  cancelRequested_.store(true);
  if (worker_.joinable()) worker_.join();
}

void AnalysisRunner::start(const analyser::AnalysisControls& controls, const Sound& sound) {
  if (running()) {
    // Replaces any job already queued, so of several starts during one run only the last follows
    // it.
    next_ = Job{controls, sound};
    cancelRequested_.store(true);
    return;
  }
  launch({controls, sound});
}

void AnalysisRunner::cancel() {
  next_.reset();
  cancelRequested_.store(true);
}

void AnalysisRunner::launch(const Job& job) {
  // Cleared before the thread starts; a cancel meant for the previous job must not stop this one.
  cancelRequested_.store(false);
  worker_ = std::thread([this, job, threads = threads_] {
    WorkerHost host(*this, cancelRequested_);
    analyser::Analyser analyser(host);
    host.attach(analyser);
    analyser.setThreadCount(threads);
    const analyser::JobOutcome outcome =
        analyser.runAnalysisJob(job.controls, {*job.sound.waveBytes, job.sound.trackPath});
    const QString message = QString::fromStdString(host.message());
    // Queued onto the runner's thread, so workerDone, the join and the next launch never run on
    // the worker itself.
    QMetaObject::invokeMethod(
        this, [this, message, outcome] { workerDone(message, outcome); }, Qt::QueuedConnection);
  });
}

// Back on the runner's thread once the worker has nothing left to do.
void AnalysisRunner::workerDone(const QString& message, analyser::JobOutcome outcome) {
  // The worker has posted its result and is ending, so this join waits only briefly.
  if (worker_.joinable()) worker_.join();
  if (next_) {
    const Job job = *next_;
    next_.reset();
    launch(job);
    return;
  }
  emit finished(message, outcome);
}

}  // namespace studio
