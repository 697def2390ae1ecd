#pragma once
// An analysis host for tests and benchmarks: it keeps the job's message and
// shows no progress.

#include <string>

#include "analyser/analysis_job.h"

namespace testing_support {

class QuietHost : public analyser::JobHost {
 public:
  void showMessage(const std::string& text, bool) override { message = text; }
  bool openProgress() override { return false; }
  void updateProgress(double) override {}
  void closeProgress() override {}
  void pumpEvents() override {}
  std::string message;
};

}  // namespace testing_support
