/*
 * Turns outcomes from the engines into window messages chosen by their kind. Limits come from the
 * generator's constants, so the ranges shown follow them. The save and MML-problem texts reuse
 * refusal() and mmlProblem().
 */
#include "studio/ui/window_texts.h"

#include "generator/settings.h"

namespace studio::ui {

QString WindowTexts::refusal(const Refusal& refusal, const StudioSettings& settings) {
  switch (refusal.field) {
    case Field::none:
    // A refusal of the path or of nothing has no message, so these return an empty string.
    case Field::path:  // the studio names the track file itself
      return {};
    case Field::tempo:
      return tr("Give a tempo from %1 to %2").arg(generator::kTempoMin).arg(generator::kTempoMax);
    case Field::fineTempo: {
      // Only checked once the tempo is accepted.
      const long long centre =
          static_cast<long long>(generator::readLeadingNumber(settings.tempoText)) * 1000;
      return tr("Give a fine tempo from %1 to %2 (the tempo times 1,000, within %3)")
          .arg(centre - generator::kFineTempoReach)
          .arg(centre + generator::kFineTempoReach)
          .arg(generator::kFineTempoReach);
    }
    case Field::volume:
      return tr("Give a volume from %1 to %2 %")
          .arg(generator::kVolumeMin)
          .arg(generator::kVolumeMax);
    case Field::compensation:
      return tr("Give a compensation from %1 to %2 (a whole note is 192)")
          .arg(generator::kCompensationMin)
          .arg(generator::kCompensationMax);
  }
  // This is reached only by a value outside the listed fields.
  return {};
}

QString WindowTexts::openFailed(LoadProblem problem, const QString& file) {
  switch (problem) {
    case LoadProblem::none:
      return {};
    case LoadProblem::unreadable:
      return tr("Cannot open %1: the file cannot be read").arg(file);
    case LoadProblem::notSound:
      return tr("Cannot open %1: it is not a sound file that can be read, or it is damaged")
          .arg(file);
    case LoadProblem::tooLong:
      return tr("Cannot open %1: the sound is longer than the ten minutes the analysis takes")
          .arg(file);
  }
  return {};
}

QString WindowTexts::notAText(const QString& file) {
  return tr("Cannot open %1: it is not an MML text").arg(file);
}

QString WindowTexts::analysisCancelled(bool resultKept) {
  return resultKept ? tr("Analysis cancelled; the result shown is kept") : tr("Analysis cancelled");
}

QString WindowTexts::analysisFailed(analyser::JobOutcome outcome, const QString& jobMessage) {
  switch (outcome) {
    // Both outcomes mean the job would not take this sound, so they share one message.
    case analyser::JobOutcome::refused:
    case analyser::JobOutcome::soundInAnotherForm:
      return tr("The analysis does not take this sound");
    case analyser::JobOutcome::turnedAway:
      return tr("Another analysis is still running");
    // For any other outcome the job's own message is shown.
    default:
      return tr("The analysis failed: %1").arg(jobMessage);
  }
}

QString WindowTexts::generationFailed(const QString& message) {
  return tr("No MML text could be made: %1").arg(message);
}

QString WindowTexts::saveRefused(const Refusal& refusal, const StudioSettings& settings) {
  return tr("Not saved: %1").arg(WindowTexts::refusal(refusal, settings));
}

QString WindowTexts::saveRefusedForProblem(const MmlProblem& problem) {
  return tr("Not saved: %1").arg(mmlProblem(problem));
}

QString WindowTexts::writeFailed(const QString& path) {
  return tr("Cannot write %1").arg(path);
}

QString WindowTexts::exportFailed(const QString& folder) {
  return tr("Cannot write the export in %1").arg(folder);
}

QString WindowTexts::mmlProblem(const MmlProblem& problem) {
  const QString words = QString::fromStdString(problem.what);
  if (problem.line == 0) return words;
  return tr("Line %1, column %2: %3").arg(problem.line).arg(problem.column).arg(words);
}

}  // namespace studio::ui
