// What the window reads and writes: opening a sound (menu, recent files,
// drag and drop), saving the MML text and the exports.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>

#include "desktop/file_chooser.h"
#include "sound/sound_file_names.h"
#include "studio/exports.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/long_sound_bar.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_window.h"
#include "studio/ui/utf8_text.h"

namespace studio::ui {
namespace {

constexpr int kRecentCount = 8;

}  // namespace

void StudioWindow::chooseFile() {
  const QString patterns = fromUtf8(sound::soundFilePatterns());
  const dialog_kit::OpenFileRequest request{tr("Sound files (%1)").arg(patterns), patterns,
                                            QString()};
  if (const std::optional<QString> chosen = files_.chooseFile(this, request)) openFile(*chosen);
}

void StudioWindow::openFile(const QString& path, double startSeconds) {
  playback_.clear();
  runner_.cancel();
  soundPath_ = path;
  waveBytes_.reset();
  trackReady_ = false;
  generation_ = {};
  preview_.reset();
  mmlView_->clear();
  spectrogram_->clear();
  pianoRoll_->clear();
  switches_->setChannels({});
  setWindowTitle(tr("%1 - Tonalyx Studio").arg(QFileInfo(path).fileName()));
  rememberRecent(path);
  showStatus(tr("Reading %1").arg(QFileInfo(path).fileName()));
  progress_->setValue(0);
  progress_->setFormat(tr("Reading"));
  progress_->show();
  const quint64 opening = ++openings_;
  loader_.start([this, opening, file = toUtf8(path), startSeconds]() -> LatestTask::Finish {
    auto sound = std::make_shared<LoadedSound>(loadSound(file, startSeconds));
    return [this, opening, sound] {
      if (opening == openings_) soundLoaded(std::move(*sound));
    };
  });
  updateActions();
}

void StudioWindow::soundLoaded(LoadedSound sound) {
  longSound_->showFor(sound.wholeSeconds, sound.startSeconds);
  if (!sound.error.empty()) {
    progress_->hide();
    showStatus(fromUtf8(sound.error));
    emit analysisEnded(false);
    return;
  }
  waveBytes_ = sound.waveBytes;
  axis_.setLength(sound.mono.seconds());
  spectrogram_->setSound(std::move(sound.mono));
  playback_.setSound(Playback::Which::original, std::move(sound.samples), sound.channels);
  playback_.switchTo(Playback::Which::preview);
  startAnalysis();
}

bool StudioWindow::save() {
  if (generation_.mml.empty()) return false;
  return saveTo(fromUtf8(mmlPath()));
}

bool StudioWindow::saveTo(const QString& path) {
  if (generation_.mml.empty()) return false;
  const std::string error = copyWhole(work_.mmlPath(), toUtf8(path));
  showStatus(error.empty() ? tr("Saved %1").arg(path) : fromUtf8(error));
  return error.empty();
}

void StudioWindow::chooseSavePlace() {
  if (generation_.mml.empty()) return;
  const QString path = QFileDialog::getSaveFileName(this, tr("Save MML As"), fromUtf8(mmlPath()),
                                                    tr("MML text (*.txt)"));
  if (!path.isEmpty()) saveTo(path);
}

bool StudioWindow::exportFile(Export what) {
  const bool needsTrack = what == Export::track || what == Export::spectrogram;
  if (needsTrack ? !trackReady_ : generation_.mml.empty()) return false;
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
      written = exportSpectrogram(analysisControls(analysed_, sound), work_.trackPath(),
                                  spectrogramPathFor(trackPathFor(sound)), error);
      break;
    case Export::pianoRoll:
      written = exportPianoRoll(generation_.played, mmlPath(), pianoRollPathFor(mmlPath()), error);
      break;
  }
  if (!error.empty()) {
    showStatus(fromUtf8(error));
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
