// From the sound to what is heard: the analysis, the generation of the MML
// text and the rendering of its preview, each started when its settings change.
#include <QFileInfo>
#include <QProgressBar>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "generator/settings.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/mml_editor.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_window.h"
#include "studio/ui/utf8_text.h"
#include "studio/ui/window_history.h"
#include "studio/ui/window_texts.h"
#include "view/piano_roll_notes.h"
#include "view/timeline_notes.h"
#include "view/voice_tracks.h"

namespace studio::ui {

void StudioWindow::startAnalysis() {
  if (!waveBytes_) return;
  if (!work_.valid()) {
    progress_->hide();
    showStatus(
        tr("Cannot analyse: no work folder could be made in %1 (set TMPDIR to a writable folder)")
            .arg(fromUtf8(work_.parent())));
    emit analysisEnded(false);
    return;
  }
  // The kept track and its text stay usable until the new analysis succeeds.
  pending_ = panel_->settings();
  cancelling_ = false;
  progress_->setValue(0);
  progress_->setFormat(tr("Analysing"));
  progress_->show();
  cancel_->show();
  showStatus(tr("Analysing %1").arg(QFileInfo(soundPath_).fileName()));
  runner_.start(analysisControls(pending_, toUtf8(soundPath_)),
                {waveBytes_, work_.nextTrackPath()});
  updateActions();
}

void StudioWindow::cancelAnalysis() {
  if (imitator_.running()) {
    cancellingImitation_ = true;
    imitator_.cancel();
  }
  if (!runner_.running()) return;
  cancelling_ = true;
  runner_.cancel();
}

void StudioWindow::analysisProgressed(double shareDone, double remainingSeconds) {
  progress_->setValue(static_cast<int>(shareDone * 1000));
  progress_->setFormat(tr("%1 s left").arg(static_cast<long long>(remainingSeconds)));
}

void StudioWindow::analysisFinished(const QString& message, analyser::JobOutcome outcome) {
  bool ok = outcome == analyser::JobOutcome::finished;
  // The stopped analysis of the sound before, while the next one is read.
  if (!waveBytes_) return;
  progress_->hide();
  cancel_->hide();
  // A job that ended well just as it was cancelled is dropped all the same:
  // the person asked for the result shown to stay.
  if (ok && !cancelling_)
    ok = adoptTrack();
  else
    ok = false;
  if (ok) {
    view::VoiceTracks voices;
    if (const std::string error = view::readVoiceTracks(work_.trackPath(), voices);
        !error.empty()) {
      // A track that cannot be read back is said, not drawn or converted.
      trackReady_ = ok = false;
      showStatus(fromUtf8(error));
    } else {
      spectrogram_->setVoices(std::move(voices));
      regenerate();
    }
  } else {
    // The panel goes back to what is shown and heard, which stays usable.
    if (trackReady_) {
      panel_->setSettings(result_);
      settled_ = result_;
      keepState();
    }
    showStatus(cancelling_ || outcome == analyser::JobOutcome::stopped
                   ? WindowTexts::analysisCancelled(trackReady_)
                   : WindowTexts::analysisFailed(outcome, message));
  }
  cancelling_ = false;
  updateActions();
  emit analysisEnded(ok);
}

// The new track takes the kept one's place only once it is whole.
bool StudioWindow::adoptTrack() {
  std::error_code error;
  std::filesystem::rename(work_.nextTrackPath(), work_.trackPath(), error);
  if (error) return false;
  trackReady_ = true;
  result_.unit = pending_.unit;
  result_.stagger = pending_.stagger;
  result_.optimise = pending_.optimise;
  return true;
}

void StudioWindow::regenerate() {
  if (!trackReady_) {
    // An opened text follows the panel's tempo and compensation.
    if (!text_.empty()) layOutText();
    return;
  }
  if (panel_->refusal().field != Field::none) return;
  const StudioSettings settings = panel_->settings();
  if (settings.imitate) {
    startImitation(settings);
    return;
  }
  // The plain conversion takes over from an imitation under way.
  if (imitator_.running()) {
    imitator_.cancel();
    progress_->hide();
    cancel_->hide();
  }
  Generation next = generateMml(settings, work_.trackPath(), result_.unit);
  if (!next.ok) {
    showStatus(WindowTexts::generationFailed(fromUtf8(next.message)));
    return;
  }
  generation_ = std::move(next);
  waves_.clear();
  adoptText(generation_.mml, settings);
}

// The text of a generation or an imitation becomes what is shown and heard.
void StudioWindow::adoptText(const std::string& mml, const StudioSettings& settings) {
  ++generationCount_;
  const StudioSettings analysis = result_;
  result_ = settings;
  result_.unit = analysis.unit;
  result_.stagger = analysis.stagger;
  result_.optimise = analysis.optimise;
  // An undo back to an edited text puts the edit back over the generated one.
  baseline_ = mml;
  showText(restoreText_ ? *restoreText_ : mml);
  restoreText_.reset();
  crlf_ = true;
  showStatus(tr("MML text ready; Ctrl+S saves it as %1").arg(fromUtf8(mmlPath())));
  layOutText();
  updateActions();
  emit generated();
}

// The imitation reads the sound file itself, as tonalyx-cli --imitate does,
// so that the same file and settings give the same text.
void StudioWindow::startImitation(const StudioSettings& settings) {
  imitate::ImitateSettings imitation;
  if (const std::string refusal = imitationSettings(settings, result_.unit, imitation);
      !refusal.empty()) {
    showStatus(WindowTexts::generationFailed(fromUtf8(refusal)));
    return;
  }
  imitating_ = settings;
  cancellingImitation_ = false;
  progress_->setValue(0);
  progress_->setFormat(tr("Imitating"));
  progress_->show();
  cancel_->show();
  showStatus(tr("Imitating %1 with the chip").arg(QFileInfo(soundPath_).fileName()));
  imitator_.start(toUtf8(soundPath_), imitation);
  updateActions();
}

void StudioWindow::imitationProgressed(double shareDone) {
  progress_->setValue(static_cast<int>(shareDone * 1000));
}

void StudioWindow::imitationFinished(bool ok, const QString& message) {
  const bool cancelled = cancellingImitation_;
  cancellingImitation_ = false;
  // One the plain conversion took over from ends unseen.
  if (!ok && message.isEmpty() && !cancelled) return;
  progress_->hide();
  cancel_->hide();
  if (!ok) {
    // The panel goes back to what is shown and heard, which stays usable.
    panel_->setSettings(result_);
    settled_ = result_;
    keepState();
    showStatus(cancelled ? tr("Imitation cancelled; the text shown stays")
                         : WindowTexts::generationFailed(message));
    updateActions();
    return;
  }
  waves_ = imitator_.result().waveforms;
  adoptText(imitator_.result().mml, imitating_);
}

// The text as the editor shows it, after a generation, an opening or an undo.
void StudioWindow::showText(const std::string& bytes) {
  text_ = bytes;
  mmlView_->setText(QString::fromUtf8(bytes));
  updateTitle();
}

// The person's edit, taken once typing pauses: heard at once when it reads
// well, underlined where it does not while the last good sound plays on.
void StudioWindow::textEdited() {
  QString shown = mmlView_->toPlainText();
  if (crlf_) shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  std::string after = shown.toStdString();
  if (after == text_) return;
  history_->push(new TextEdit(*this, text_, after));
}

void StudioWindow::layOutText() {
  const StudioSettings settings = panel_->settings();
  MmlLayout layout = layOutMml(text_, generator::readLeadingNumber(settings.tempoText),
                               generator::readLeadingNumber(settings.compensationText));
  if (!layout.ok) {
    mmlView_->markProblem(layout.problem.line, layout.problem.column,
                          fromUtf8(layout.problem.what));
    showStatus(WindowTexts::mmlProblem(layout.problem));
    return;
  }
  mmlView_->clearProblem();
  layout_ = std::move(layout);
  // The generated text's notes are the generator's own; any other text's are
  // read from its registers.
  const bool generated = trackReady_ && text_ == generation_.mml;
  const view::PianoRollNotes notes =
      generated ? view::collectNotes(generation_.played) : view::notesOfTimeline(layout_.timeline);
  pianoRoll_->setNotes(notes);
  switches_->setChannels(
      std::string(notes.letters.begin(), notes.letters.begin() + notes.channels));
  // Without a sound, the text's length is the time axis's.
  if (!waveBytes_ &&
      std::abs(axis_.length() - std::max(notes.seconds, TimeAxis::kShortestSpan)) > 1e-9)
    axis_.setLength(notes.seconds);
  renderPreview(layout_.timeline);
}

// A line chosen in the text moves the play position to where it sounds.
void StudioWindow::lineChosen(int line) {
  const double at = lineStart(layout_, line);
  if (at >= 0) playback_.seek(at);
}

// The text is laid out at once; the worker renders it from where the output
// plays next, heard while it renders (what plays goes on until then and
// crossfades to it), then whole for the exports and mute.
void StudioWindow::renderPreview(player::Timeline timeline) {
  const quint64 id = ++previewWanted_;
  std::shared_ptr<PlaySound> heard = previewSoundFrom(timeline, playback_.renderFrom());
  playback_.replaceSound(Playback::Which::preview, heard);
  renderer_.start({std::move(timeline), switches_->audible(), std::move(heard), waves_},
                  [this, id](std::shared_ptr<const Preview> preview) {
                    previewRendered(id, std::move(preview));
                  });
}

void StudioWindow::previewRendered(quint64 id, std::shared_ptr<const Preview> preview) {
  if (id != previewWanted_) return;
  preview_ = std::move(preview);
  previewHeld_ = id;
  applyMix();
  updateActions();
  emit previewReady();
}

// Mute and solo: the stems of the heard channels, mixed without rendering again.
void StudioWindow::applyMix() {
  const player::ChannelSet audible = switches_->audible();
  pianoRoll_->setAudible(audible);
  if (preview() != nullptr)
    playback_.replaceSound(Playback::Which::preview, audibleSound(preview_, audible));
  updateActions();
}

void StudioWindow::cursorMoved(double seconds) {
  if (playback_.playing()) {
    const double before = axis_.start();
    axis_.follow(seconds);
    if (axis_.start() != before) spectrogram_->refresh();
  }
  spectrogram_->setCursorTime(seconds);
  pianoRoll_->setCursorTime(seconds);
  mmlView_->setPlayingLines(linesPlayingAt(layout_, seconds));
}

}  // namespace studio::ui
