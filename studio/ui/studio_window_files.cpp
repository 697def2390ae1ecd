// What the window reads and writes: opening a sound (menu, recent files,
// drag and drop), saving the MML text and the exports.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QUndoStack>

#include "desktop/file_chooser.h"
#include "sound/sound_file_names.h"
#include "steps/imitate_step.h"
#include "studio/exports.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/long_sound_bar.h"
#include "studio/ui/mml_editor.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_window.h"
#include "studio/ui/utf8_text.h"
#include "studio/ui/window_texts.h"
#include "track/whole_file.h"

namespace studio::ui {
namespace {

constexpr int kRecentCount = 8;

}  // namespace

void StudioWindow::chooseFile() {
  const QString patterns = fromUtf8(sound::soundFilePatterns()) + QStringLiteral(" *.txt");
  const dialog_kit::OpenFileRequest request{tr("Sounds and MML texts (%1)").arg(patterns), patterns,
                                            QString()};
  if (const std::optional<QString> chosen = files_.chooseFile(this, request)) openFile(*chosen);
}

// The sound is read on a worker; the work shown stays until it has been read.
void StudioWindow::openFile(const QString& path, double startSeconds) {
  if (!mayReplaceEdit()) return;
  if (QFileInfo(path).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0) {
    openText(path);
    return;
  }
  showStatus(tr("Reading %1").arg(QFileInfo(path).fileName()));
  readSound(path, false, startSeconds);
}

void StudioWindow::readSound(const QString& path, bool besideText, double startSeconds) {
  progress_->setValue(0);
  progress_->setFormat(tr("Reading"));
  progress_->show();
  const quint64 opening = ++openings_;
  loader_.start(
      [this, opening, path, besideText, startSeconds, file = toUtf8(path)]() -> LatestTask::Finish {
        auto sound = std::make_shared<LoadedSound>(loadSound(file, startSeconds));
        return [this, opening, path, besideText, sound] {
          if (opening == openings_) soundLoaded(path, std::move(*sound), besideText);
        };
      });
}

void StudioWindow::soundLoaded(const QString& path, LoadedSound sound, bool besideText) {
  progress_->hide();
  if (besideText) {
    // The text's original, to compare and to see; it is not analysed, so the
    // text stays as it was written. One that does not read is simply left out.
    if (sound.problem == LoadProblem::none) showOriginal(path, std::move(sound));
    emit originalLoaded(sound.problem == LoadProblem::none);
    return;
  }
  if (sound.problem != LoadProblem::none) {
    showStatus(WindowTexts::openFailed(sound.problem, QFileInfo(path).fileName()));
    emit opened(false);
    emit analysisEnded(false);
    return;
  }
  startWork(path);
  longSound_->showFor(sound.wholeSeconds, sound.startSeconds);
  showOriginal(path, std::move(sound));
  emit opened(true);
  startAnalysis();
}

void StudioWindow::showOriginal(const QString& path, LoadedSound sound) {
  soundPath_ = path;
  waveBytes_ = sound.waveBytes;
  axis_.setLength(std::max(sound.mono.seconds(), layout_.timeline.sixtieths / 60.0));
  spectrogram_->setSound(std::move(sound.mono));
  playback_.setSound(Playback::Which::original, std::move(sound.samples), sound.channels);
  playback_.switchTo(Playback::Which::preview);
  updateActions();
}

// A sound under the text's name, as the tools name the sound a text came from.
QString StudioWindow::soundBesideText(const QString& textPath) {
  const QFileInfo text(textPath);
  for (const auto* names : {&sound::sndfileExtensions(), &sound::ffmpegExtensions()}) {
    for (const std::string& suffix : *names) {
      const QString candidate =
          text.dir().filePath(text.completeBaseName() + QLatin1Char('.') + fromUtf8(suffix));
      if (QFileInfo(candidate).isFile()) return candidate;
    }
  }
  return {};
}

// An MML text plays at the panel's tempo and compensation; it is opened even
// when it does not read well, so that it can be mended in the editor.
void StudioWindow::openText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    showStatus(WindowTexts::openFailed(LoadProblem::unreadable, QFileInfo(path).fileName()));
    emit opened(false);
    return;
  }
  const QByteArray bytes = file.readAll();
  // Text is UTF-8 (ASCII, as the generator writes it) without a NUL byte;
  // anything else comes back different from a round trip.
  if (bytes.contains('\0') || QString::fromUtf8(bytes).toUtf8() != bytes) {
    showStatus(WindowTexts::notAText(QFileInfo(path).fileName()));
    emit opened(false);
    return;
  }
  startWork(path);
  textPath_ = path;
  crlf_ = bytes.contains("\r\n");
  baseline_ = bytes.toStdString();
  showText(baseline_);
  showStatus(tr("Opened %1").arg(QFileInfo(path).fileName()));
  emit opened(true);
  layOutText();
  updateActions();
  if (const QString sound = soundBesideText(path); !sound.isEmpty()) readSound(sound, true);
}

// Everything of the work before goes; `path` starts the new one.
void StudioWindow::startWork(const QString& path) {
  playback_.clear();
  runner_.cancel();
  imitator_.cancel();
  renderer_.cancel();
  history_->clear();
  soundPath_.clear();
  textPath_.clear();
  waveBytes_.reset();
  trackReady_ = false;
  generation_ = {};
  waves_.clear();
  text_.clear();
  baseline_.clear();
  layout_ = {};
  preview_.reset();
  mmlView_->setText(QString());
  mmlView_->clearProblem();
  spectrogram_->clear();
  pianoRoll_->clear();
  switches_->setChannels({});
  longSound_->showFor(0, 0);
  axis_.setLength(0);
  rememberRecent(path);
  updateTitle();
  updateActions();
}

// An edit that is not saved is lost only when the person says so.
bool StudioWindow::mayReplaceEdit() {
  if (!modified()) return true;
  switch (asker_(tr("The MML text has edits that are not saved. Save them first?"))) {
    case Answer::save:
      return save();
    case Answer::discard:
      return true;
    case Answer::cancel:
      return false;
  }
  return false;
}

bool StudioWindow::save() {
  if (text_.empty()) return false;
  return saveTo(fromUtf8(mmlPath()));
}

bool StudioWindow::saveTo(const QString& path) {
  if (text_.empty()) return false;
  if (panel_->refusal().field != Field::none) {
    showStatus(WindowTexts::saveRefused(panel_->refusal(), panel_->settings()));
    return false;
  }
  const std::string target = toUtf8(path);
  // The generated text is the generator's own file, byte for byte.
  const std::string error = text_ == generation_.mml
                                ? copyWhole(work_.mmlPath(), target)
                                : track::writeWholeFile(target, text_.data(), text_.size());
  // An imitation's SCC tables go beside it, as tonalyx-cli --imitate writes them.
  const std::string wavesPath = steps::wavesPathFor(target);
  const std::string wavesText = imitate::waveformFileText(waves_);
  if (error.empty() && !waves_.empty() &&
      !track::writeWholeFile(wavesPath, wavesText.data(), wavesText.size()).empty()) {
    showStatus(WindowTexts::writeFailed(fromUtf8(wavesPath)));
    return false;
  }
  if (!error.empty()) {
    showStatus(WindowTexts::writeFailed(path));
    return false;
  }
  baseline_ = text_;
  if (!textPath_.isEmpty()) textPath_ = path;
  showStatus(tr("Saved %1").arg(path));
  updateTitle();
  return true;
}

void StudioWindow::chooseSavePlace() {
  if (text_.empty()) return;
  const QString path = QFileDialog::getSaveFileName(this, tr("Save MML As"), fromUtf8(mmlPath()),
                                                    tr("MML text (*.txt)"));
  if (!path.isEmpty()) saveTo(path);
}

bool StudioWindow::exportFile(Export what) {
  const bool needsTrack = what == Export::track || what == Export::spectrogram;
  if (needsTrack ? !trackReady_ : text_.empty()) return false;
  // The piano roll picture is the generator's, of the generated text.
  // An imitation's is drawn from its text's registers.
  const bool imitated = result_.imitate && text_ == imitator_.result().mml;
  if (what == Export::pianoRoll && text_ != generation_.mml && !imitated) {
    showStatus(tr("The piano roll picture is made of the generated text; undo the edits first"));
    return false;
  }
  const bool needsPreview =
      what == Export::previewWave || what == Export::stems || what == Export::vgm;
  if (needsPreview && preview() == nullptr) {
    showStatus(tr("The preview is still being made; try again in a moment"));
    return false;
  }
  std::string error;
  std::vector<std::string> written;
  const std::string sound = toUtf8(soundPath_);
  switch (what) {
    case Export::track:
      error = copyWhole(work_.trackPath(), trackPathFor(sound));
      if (error.empty()) written.push_back(trackPathFor(sound));
      break;
    case Export::previewWave:
      written = exportPreviewWave(*preview(), mmlPath(), error);
      break;
    case Export::stems:
      written = exportStems(*preview(), mmlPath(), error);
      break;
    case Export::vgm:
      written = exportVgm(*preview(), mmlPath(), error);
      break;
    case Export::spectrogram:
      written = exportSpectrogram(analysisControls(result_, sound), work_.trackPath(),
                                  spectrogramPathFor(trackPathFor(sound)), error);
      break;
    case Export::pianoRoll:
      if (imitated) {
        imitate::ImitateSettings settings;
        imitationSettings(result_, result_.unit, settings);
        written = exportImitatedNotes(pianoRoll_->notes(), settings, mmlPath(),
                                      pianoRollPathFor(mmlPath()), error);
      } else {
        written =
            exportPianoRoll(generation_.played, mmlPath(), pianoRollPathFor(mmlPath()), error);
      }
      break;
  }
  if (!error.empty()) {
    showStatus(WindowTexts::exportFailed(QFileInfo(fromUtf8(mmlPath())).absolutePath()));
    return false;
  }
  showStatus(written.size() == 1 ? tr("Exported %1").arg(fromUtf8(written.front()))
                                 : tr("Exported %1 files beside the sound").arg(written.size()));
  return true;
}

void StudioWindow::rememberRecent(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recent_.removeAll(absolute);
  recent_.prepend(absolute);
  while (recent_.size() > kRecentCount) recent_.removeLast();
  store_.setValue(QStringLiteral("recentFiles"), recent_);
  rebuildRecentMenu();
}

void StudioWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void StudioWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  openFile(urls.first().toLocalFile());
}

}  // namespace studio::ui
