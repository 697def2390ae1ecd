#include "studio/ui/studio_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>

#include "desktop/file_chooser.h"
#include "desktop/program_icon.h"
#include "studio/original_sound.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/settings_store.h"

namespace studio::ui {
namespace {

constexpr int kRecentCount = 8;

QString fromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

std::string toUtf8(const QString& text) {
  return text.toStdString();
}

}  // namespace

StudioWindow::StudioWindow(dialog_kit::FileChooser& files, QSettings& store, QWidget* parent)
    : QMainWindow(parent), files_(files), store_(store) {
  setWindowTitle(QStringLiteral("Tonalyx Studio"));
  setWindowIcon(dialog_kit::programIcon(QStringLiteral("tonalyx-studio")));
  setAcceptDrops(true);

  panel_ = new SettingsPanel(this);
  mmlView_ = new QPlainTextEdit(this);
  mmlView_->setObjectName(QStringLiteral("mml"));
  mmlView_->setReadOnly(true);
  mmlView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mmlView_->setPlaceholderText(
      tr("Open a sound (Ctrl+O, or drop it here): it is analysed at once, and its MML text "
         "appears here."));
  auto* split = new QSplitter(this);
  split->addWidget(panel_);
  split->addWidget(mmlView_);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);

  buildMenus();
  buildPlayMenu();
  buildStatusBar();
  restoreState();

  connect(panel_, &SettingsPanel::analysisChanged, this, [this] {
    keepState();
    startAnalysis();
  });
  connect(panel_, &SettingsPanel::generationChanged, this, [this] {
    keepState();
    regenerate();
  });
  connect(&runner_, &AnalysisRunner::progressed, this, &StudioWindow::analysisProgressed);
  connect(&runner_, &AnalysisRunner::finished, this, &StudioWindow::analysisFinished);
  connect(&playback_, &Playback::error, this, &StudioWindow::playbackFailed);
  connect(&playback_, &Playback::playingChanged, this, [this] { updateActions(); });
  updateActions();
  showStatus(tr("Ready"));
  // The keyboard starts on the result, not in a text field, so that Space plays.
  mmlView_->setFocus();
}

StudioWindow::~StudioWindow() = default;

void StudioWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* open = file->addAction(tr("&Open..."), this, &StudioWindow::chooseFile);
  open->setShortcut(QKeySequence::Open);
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  file->addSeparator();
  saveAction_ = file->addAction(tr("&Save MML"), this, [this] { save(); });
  saveAction_->setShortcut(QKeySequence::Save);
  saveAsAction_ = file->addAction(tr("Save MML &As..."), this, &StudioWindow::chooseSavePlace);
  saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  QMenu* exports = file->addMenu(tr("&Export"));
  exportTrackAction_ = exports->addAction(tr("&Track File"), this, [this] { exportTrack(); });
  exportTrackAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* analysis = menuBar()->addMenu(tr("&Analysis"));
  QAction* again = analysis->addAction(tr("Analyse &Again"), this, &StudioWindow::startAnalysis);
  again->setShortcut(QKeySequence(Qt::Key_F5));
  cancelAction_ = analysis->addAction(tr("&Cancel Analysis"), &runner_, &AnalysisRunner::cancel);
  cancelAction_->setShortcut(QKeySequence(Qt::Key_Escape));
  cancelAction_->setObjectName(QStringLiteral("cancelAnalysis"));
  rebuildRecentMenu();
}

// Space plays wherever the focus is: a window-wide shortcut goes before the
// buttons' own use of the key; only a text field keeps it for typing.
void StudioWindow::buildPlayMenu() {
  QMenu* play = menuBar()->addMenu(tr("&Play"));
  playAction_ = play->addAction(tr("&Play / Pause"), &playback_, &Playback::togglePlay);
  playAction_->setShortcut(QKeySequence(Qt::Key_Space));
  abAction_ = play->addAction(tr("Switch &Original / Chip Preview"), this, [this] {
    playback_.toggleAB();
    updateActions();
  });
  abAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  rewindAction_ = play->addAction(tr("Back to the &Start"), this, [this] { playback_.seek(0); });
  rewindAction_->setShortcut(QKeySequence(Qt::Key_Home));
}

void StudioWindow::buildStatusBar() {
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  statusBar()->addWidget(status_, 1);
  playState_ = new QLabel(this);
  playState_->setObjectName(QStringLiteral("playState"));
  statusBar()->addPermanentWidget(playState_);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 1000);
  progress_->setMaximumWidth(220);
  progress_->setTextVisible(true);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  cancel_ = new QToolButton(this);
  cancel_->setDefaultAction(cancelAction_);
  cancel_->hide();
  statusBar()->addPermanentWidget(cancel_);
}

QString StudioWindow::statusText() const {
  return status_->text();
}

void StudioWindow::showStatus(const QString& text) {
  status_->setText(text);
}

void StudioWindow::chooseFile() {
  const dialog_kit::OpenFileRequest request{tr("WAVE files (*.wav)"), QStringLiteral("*.wav"),
                                            QStringLiteral("wav")};
  if (const std::optional<QString> chosen = files_.chooseFile(this, request)) openFile(*chosen);
}

void StudioWindow::openFile(const QString& path) {
  playback_.clear();
  soundPath_ = path;
  trackReady_ = false;
  generation_ = {};
  mmlView_->clear();
  setWindowTitle(tr("%1 - Tonalyx Studio").arg(QFileInfo(path).fileName()));
  const std::string error = work_.stage(toUtf8(path));
  if (!error.empty()) {
    showStatus(fromUtf8(error));
    updateActions();
    return;
  }
  rememberRecent(path);
  startAnalysis();
  loadOriginal();
}

void StudioWindow::loadOriginal() {
  OriginalSound sound;
  // A file that cannot be read gets the analysis's message; nothing to add here.
  if (readOriginalSound(work_.wavePath(), sound).empty())
    playback_.setSound(Playback::Which::original, std::move(sound.samples), sound.channels);
  if (!playback_.hasSound(Playback::Which::preview)) playback_.switchTo(Playback::Which::original);
  updateActions();
}

void StudioWindow::playbackFailed(const QString& message) {
  showStatus(message);
  updateActions();
}

void StudioWindow::startAnalysis() {
  if (soundPath_.isEmpty()) return;
  trackReady_ = false;
  analysed_ = panel_->settings();
  progress_->setValue(0);
  progress_->setFormat(tr("Analysing"));
  progress_->show();
  cancel_->show();
  showStatus(tr("Analysing %1").arg(QFileInfo(soundPath_).fileName()));
  runner_.start(analysisControls(analysed_, work_.wavePath()));
  updateActions();
}

void StudioWindow::analysisProgressed(double shareDone, double remainingSeconds) {
  progress_->setValue(static_cast<int>(shareDone * 1000));
  progress_->setFormat(tr("%1 s left").arg(static_cast<long long>(remainingSeconds)));
}

void StudioWindow::analysisFinished(const QString& message, bool ok) {
  progress_->hide();
  cancel_->hide();
  trackReady_ = ok;
  if (ok) {
    regenerate();
  } else {
    // The job's own message: a bad file, or "中止しました" after a cancel.
    showStatus(message);
  }
  updateActions();
  emit analysisEnded(ok);
}

void StudioWindow::regenerate() {
  if (!trackReady_ || panel_->refusal().field != Field::none) return;
  Generation next = generateMml(panel_->settings(), work_.trackPath(), analysed_.unit);
  if (!next.ok) {
    showStatus(fromUtf8(next.message));
    return;
  }
  generation_ = std::move(next);
  ++generationCount_;
  mmlView_->setPlainText(QString::fromLatin1(generation_.mml));
  showStatus(
      tr("MML text ready; Ctrl+S saves it as %1").arg(fromUtf8(mmlPathFor(toUtf8(soundPath_)))));
  updateActions();
  emit generated();
}

bool StudioWindow::save() {
  if (generation_.mml.empty()) return false;
  return saveTo(fromUtf8(mmlPathFor(toUtf8(soundPath_))));
}

bool StudioWindow::saveTo(const QString& path) {
  if (generation_.mml.empty()) return false;
  const std::string error = copyWhole(work_.mmlPath(), toUtf8(path));
  showStatus(error.empty() ? tr("Saved %1").arg(path) : fromUtf8(error));
  return error.empty();
}

void StudioWindow::chooseSavePlace() {
  if (generation_.mml.empty()) return;
  const QString path = QFileDialog::getSaveFileName(
      this, tr("Save MML As"), fromUtf8(mmlPathFor(toUtf8(soundPath_))), tr("MML text (*.txt)"));
  if (!path.isEmpty()) saveTo(path);
}

bool StudioWindow::exportTrack() {
  if (!trackReady_) return false;
  const QString path = fromUtf8(trackPathFor(toUtf8(soundPath_)));
  const std::string error = copyWhole(work_.trackPath(), toUtf8(path));
  showStatus(error.empty() ? tr("Exported %1").arg(path) : fromUtf8(error));
  return error.empty();
}

void StudioWindow::updateActions() {
  const bool haveMml = !generation_.mml.empty();
  saveAction_->setEnabled(haveMml);
  saveAsAction_->setEnabled(haveMml);
  exportTrackAction_->setEnabled(trackReady_);
  cancelAction_->setEnabled(runner_.running());
  const bool original = playback_.current() == Playback::Which::original;
  playAction_->setEnabled(playback_.hasSound(playback_.current()));
  abAction_->setEnabled(playback_.hasSound(Playback::Which::original) &&
                        playback_.hasSound(Playback::Which::preview));
  const QString source = original ? tr("Original") : tr("Chip preview");
  playState_->setText(playback_.playing() ? tr("Playing: %1").arg(source) : source);
}

void StudioWindow::rememberRecent(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recent_.removeAll(absolute);
  recent_.prepend(absolute);
  while (recent_.size() > kRecentCount) recent_.removeLast();
  store_.setValue(QStringLiteral("recentFiles"), recent_);
  rebuildRecentMenu();
}

void StudioWindow::rebuildRecentMenu() {
  recentMenu_->clear();
  for (int i = 0; i < recent_.size(); ++i) {
    const QString path = recent_.at(i);
    QAction* action =
        recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()),
                               this, [this, path] { openFile(path); });
    action->setToolTip(path);
  }
  recentMenu_->setEnabled(!recent_.isEmpty());
}

void StudioWindow::restoreState() {
  recent_ = store_.value(QStringLiteral("recentFiles")).toStringList();
  rebuildRecentMenu();
  panel_->setSettings(loadSettings(store_));
  if (!restoreGeometry(store_.value(QStringLiteral("window/geometry")).toByteArray()))
    resize(1100, 700);
}

void StudioWindow::keepState() {
  saveSettings(store_, panel_->settings());
}

void StudioWindow::closeEvent(QCloseEvent* event) {
  playback_.pause();
  runner_.cancel();
  store_.setValue(QStringLiteral("window/geometry"), saveGeometry());
  keepState();
  store_.sync();
  QMainWindow::closeEvent(event);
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
