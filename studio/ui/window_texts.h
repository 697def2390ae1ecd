#pragma once
// What the studio says, in the interface's language. The engines keep their
// own texts (the command-line tools show them as they stand); here each
// outcome is put in the window's words, chosen by its kind, not by its text.

#include <QCoreApplication>
#include <QString>

#include "analyser/analysis_job.h"
#include "studio/mml_text.h"
#include "studio/sound_loading.h"
#include "studio/studio_settings.h"

namespace studio::ui {

class WindowTexts {
  Q_DECLARE_TR_FUNCTIONS(WindowTexts)

 public:
  // A refused field, with the range it takes.
  static QString refusal(const Refusal& refusal, const StudioSettings& settings);
  // Why `file` did not open; the work shown stays as it was.
  static QString openFailed(LoadProblem problem, const QString& file);
  static QString notAText(const QString& file);
  static QString analysisCancelled(bool resultKept);
  // The job's own text is kept for what only it can say (a file system's
  // refusal to write the track, in its words).
  static QString analysisFailed(analyser::JobOutcome outcome, const QString& jobMessage);
  static QString generationFailed(const QString& message);
  static QString saveRefused(const Refusal& refusal, const StudioSettings& settings);
  static QString saveRefusedForProblem(const MmlProblem& problem);
  static QString writeFailed(const QString& path);
  static QString exportFailed(const QString& folder);
  // "Line 3, column 7: unknown command 'X'"
  static QString mmlProblem(const MmlProblem& problem);
};

}  // namespace studio::ui
