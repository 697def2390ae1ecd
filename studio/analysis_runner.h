#pragma once
// Runs the analysis job on a worker thread, so the window keeps painting and
// answering. The job is the one the Tonalyx window and tonalyx-cli run; this
// is its host, turning its progress into signals and a cancel request into
// the job's own stop request at its next progress step.

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "analyser/analysis_job.h"

namespace studio {

class AnalysisRunner final : public QObject {
  Q_OBJECT

 public:
  explicit AnalysisRunner(QObject* parent = nullptr);
  ~AnalysisRunner() override;  // stops a running job and waits for it

  // A sound in memory, as the bytes of a WAV file, and where its track file goes.
  struct Sound {
    std::shared_ptr<const std::string> waveBytes;
    std::string trackPath;
  };

  // Starts a job. One already running is stopped first and this one follows it;
  // only the last job started reports its end.
  void start(const analyser::AnalysisControls& controls, const Sound& sound);
  void cancel();
  bool running() const { return worker_.joinable(); }
  // Worker threads for the estimations; 0 means one per hardware thread.
  void setThreadCount(int threads) { threads_ = threads; }

 signals:
  // The share done (0..1), from the time spent and the time still expected.
  void progressed(double shareDone, double remainingSeconds);
  // The job's one message and how it ended (finished: the track file is written).
  void finished(const QString& message, analyser::JobOutcome outcome);

 private:
  class WorkerHost;
  struct Job {
    analyser::AnalysisControls controls;
    Sound sound;
  };
  void launch(const Job& job);
  void workerDone(const QString& message, analyser::JobOutcome outcome);

  std::thread worker_;
  std::atomic<bool> cancelRequested_{false};
  std::optional<Job> next_;
  int threads_ = 0;
};

}  // namespace studio
