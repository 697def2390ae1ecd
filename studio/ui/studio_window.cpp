#include "studio/ui/studio_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "desktop/file_chooser.h"
#include "desktop/program_icon.h"
#include "generator/settings.h"
#include "studio/exports.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/settings_store.h"
#include "studio/ui/spectrogram_view.h"
#include "view/piano_roll_notes.h"
#include "view/voice_tracks.h"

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
  buildViews();
  buildMenus();
  buildPlayMenu();
  buildStatusBar();
  restoreState();
  connectParts();
  updateActions();
  showStatus(tr("Open a sound: File > Open (Ctrl+O), or drop it on the window"));
  // The keyboard starts on the views, not in a text field, so that Space plays.
  spectrogram_->setFocus();
}

StudioWindow::~StudioWindow() = default;

// The settings at the left; at the right the views on one time axis above
// the MML text.
void StudioWindow::buildViews() {
  panel_ = new SettingsPanel(this);
  spectrogram_ = new SpectrogramView(axis_, this);
  pianoRoll_ = new PianoRollView(axis_, this);
  switches_ = new ChannelSwitches(this);
  mmlView_ = new QPlainTextEdit(this);
  mmlView_->setObjectName(QStringLiteral("mml"));
  mmlView_->setReadOnly(true);
  mmlView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mmlView_->setPlaceholderText(tr("The MML text appears here once the sound is analysed."));

  // The views line up in time: the channel switches stand beside the piano
  // roll, and the same room is left free beside the spectrogram.
  auto* views = new QWidget(this);
  auto* grid = new QGridLayout(views);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(spectrogram_, 0, 1);
  grid->addWidget(switches_, 1, 0, Qt::AlignTop);
  grid->addWidget(pianoRoll_, 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(views);
  right->addWidget(mmlView_);
  right->setStretchFactor(0, 4);
  right->setStretchFactor(1, 1);
  auto* split = new QSplitter(this);
  split->addWidget(panel_);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);
}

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
  const struct {
    QString text;
    Export what;
    QKeySequence keys;
  } entries[] = {
      {tr("&Track File"), Export::track, QKeySequence(Qt::CTRL | Qt::Key_T)},
      {tr("&Preview WAV"), Export::previewWave, QKeySequence(Qt::CTRL | Qt::Key_E)},
      {tr("&Stems (a WAV per Channel)"), Export::stems,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
      {tr("&VGM Register Log"), Export::vgm, QKeySequence(Qt::CTRL | Qt::Key_G)},
      {tr("Spectro&gram Picture"), Export::spectrogram, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {tr("Piano &Roll Picture"), Export::pianoRoll,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
  };
  for (const auto& entry : entries) {
    QAction* action =
        exports->addAction(entry.text, this, [this, what = entry.what] { exportFile(what); });
    action->setShortcut(entry.keys);
    exportActions_.append(action);
  }
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* analysis = menuBar()->addMenu(tr("&Analysis"));
  QAction* again = analysis->addAction(tr("Analyse &Again"), this, &StudioWindow::startAnalysis);
  again->setShortcut(QKeySequence(Qt::Key_F5));
  cancelAction_ = analysis->addAction(tr("&Cancel Analysis"), &runner_, &AnalysisRunner::cancel);
  cancelAction_->setShortcut(QKeySequence(Qt::Key_Escape));
  cancelAction_->setObjectName(QStringLiteral("cancelAnalysis"));

  QMenu* views = menuBar()->addMenu(tr("&View"));
  QAction* zoomIn = views->addAction(tr("Zoom &In"), this, [this] {
    axis_.zoom(1.25, axis_.start() + axis_.span() / 2);
    spectrogram_->refresh();
    spectrogram_->update();
    pianoRoll_->update();
  });
  zoomIn->setShortcut(QKeySequence::ZoomIn);
  QAction* zoomOut = views->addAction(tr("Zoom &Out"), this, [this] {
    axis_.zoom(0.8, axis_.start() + axis_.span() / 2);
    spectrogram_->refresh();
    spectrogram_->update();
    pianoRoll_->update();
  });
  zoomOut->setShortcut(QKeySequence::ZoomOut);
  QAction* whole = views->addAction(tr("The &Whole Sound"), this, [this] {
    axis_.showAll();
    spectrogram_->refresh();
    spectrogram_->update();
    pianoRoll_->update();
  });
  whole->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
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
  abAction_->setObjectName(QStringLiteral("switchAB"));
  QAction* rewind = play->addAction(tr("Back to the &Start"), this, [this] { playback_.seek(0); });
  rewind->setShortcut(QKeySequence(Qt::Key_Home));
}

void StudioWindow::buildStatusBar() {
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  statusBar()->addWidget(status_, 1);
  readOut_ = new QLabel(this);
  readOut_->setObjectName(QStringLiteral("readOut"));
  statusBar()->addPermanentWidget(readOut_);
  playState_ = new QLabel(this);
  playState_->setObjectName(QStringLiteral("playState"));
  statusBar()->addPermanentWidget(playState_);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 1000);
  progress_->setMaximumWidth(220);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  cancel_ = new QToolButton(this);
  cancel_->setDefaultAction(cancelAction_);
  cancel_->hide();
  statusBar()->addPermanentWidget(cancel_);
}

void StudioWindow::connectParts() {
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
  connect(&playback_, &Playback::positionChanged, this, &StudioWindow::cursorMoved);
  connect(switches_, &ChannelSwitches::changed, this, &StudioWindow::applyMix);
  for (TimelineView* view :
       {static_cast<TimelineView*>(spectrogram_), static_cast<TimelineView*>(pianoRoll_)}) {
    connect(view, &TimelineView::seekRequested, &playback_, &Playback::seek);
    connect(view, &TimelineView::readOut, readOut_, &QLabel::setText);
    connect(view, &TimelineView::axisChanged, this, [this] {
      spectrogram_->update();
      pianoRoll_->update();
    });
  }
}

QString StudioWindow::statusText() const {
  return status_->text();
}

void StudioWindow::showStatus(const QString& text) {
  status_->setText(text);
}

const Preview* StudioWindow::preview() const {
  return preview_ && previewHeld_ == previewWanted_ ? preview_.get() : nullptr;
}

std::string StudioWindow::mmlPath() const {
  return mmlPathFor(toUtf8(soundPath_));
}

void StudioWindow::chooseFile() {
  const dialog_kit::OpenFileRequest request{
      tr("Sound files (*.wav *.flac *.ogg *.opus *.mp3 *.aif *.aiff *.caf)"),
      QStringLiteral("*.wav *.flac *.ogg *.opus *.mp3 *.aif *.aiff *.caf"), QString()};
  if (const std::optional<QString> chosen = files_.chooseFile(this, request)) openFile(*chosen);
}

void StudioWindow::openFile(const QString& path) {
  playback_.clear();
  runner_.cancel();
  renderer_.cancel();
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
  loader_.start([this, opening, file = toUtf8(path)]() -> LatestTask::Finish {
    auto sound = std::make_shared<LoadedSound>(loadSound(file));
    return [this, opening, sound] {
      if (opening == openings_) soundLoaded(std::move(*sound));
    };
  });
  updateActions();
}

void StudioWindow::soundLoaded(LoadedSound sound) {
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

void StudioWindow::startAnalysis() {
  if (!waveBytes_) return;
  trackReady_ = false;
  analysed_ = panel_->settings();
  progress_->setValue(0);
  progress_->setFormat(tr("Analysing"));
  progress_->show();
  cancel_->show();
  showStatus(tr("Analysing %1").arg(QFileInfo(soundPath_).fileName()));
  runner_.start(analysisControls(analysed_, toUtf8(soundPath_)), {waveBytes_, work_.trackPath()});
  updateActions();
}

void StudioWindow::analysisProgressed(double shareDone, double remainingSeconds) {
  progress_->setValue(static_cast<int>(shareDone * 1000));
  progress_->setFormat(tr("%1 s left").arg(static_cast<long long>(remainingSeconds)));
}

void StudioWindow::analysisFinished(const QString& message, bool ok) {
  // The stopped analysis of the sound before, while the next one is read.
  if (!waveBytes_) return;
  progress_->hide();
  cancel_->hide();
  trackReady_ = ok;
  if (ok) {
    view::VoiceTracks voices;
    if (view::readVoiceTracks(work_.trackPath(), voices).empty())
      spectrogram_->setVoices(std::move(voices));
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
  // Heard first, shown after.
  renderPreview();
  mmlView_->setPlainText(QString::fromLatin1(generation_.mml));
  const view::PianoRollNotes notes = view::collectNotes(generation_.played);
  pianoRoll_->setNotes(notes);
  switches_->setChannels(
      std::string(notes.letters.begin(), notes.letters.begin() + notes.channels));
  showStatus(tr("MML text ready; Ctrl+S saves it as %1").arg(fromUtf8(mmlPath())));
  updateActions();
  emit generated();
}

void StudioWindow::renderPreview() {
  previewText(generation_.mml);
}

bool StudioWindow::previewText(const std::string& mml) {
  const StudioSettings settings = panel_->settings();
  player::Timeline timeline;
  const std::string problem =
      layOutPreview(mml, generator::readLeadingNumber(settings.tempoText),
                    generator::readLeadingNumber(settings.compensationText), timeline);
  if (!problem.empty()) {
    showStatus(fromUtf8(problem));
    return false;
  }
  renderTimeline(std::move(timeline));
  return true;
}

// The text is laid out at once; the worker renders it from where the output
// will play it next, heard while it renders, then whole.
void StudioWindow::renderTimeline(player::Timeline timeline) {
  const quint64 id = ++previewWanted_;
  std::shared_ptr<PlaySound> heard = previewSoundFrom(timeline, playback_.renderFrom());
  playback_.replaceSound(Playback::Which::preview, heard);
  renderer_.start({std::move(timeline), switches_->audible(), std::move(heard)},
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

void StudioWindow::updateActions() {
  const bool haveMml = !generation_.mml.empty();
  saveAction_->setEnabled(haveMml);
  saveAsAction_->setEnabled(haveMml);
  for (QAction* action : exportActions_) action->setEnabled(haveMml);
  cancelAction_->setEnabled(runner_.running());
  const bool original = playback_.current() == Playback::Which::original;
  playAction_->setEnabled(playback_.hasSound(playback_.current()));
  abAction_->setEnabled(playback_.hasSound(Playback::Which::original) &&
                        playback_.hasSound(Playback::Which::preview));
  const QString source = original ? tr("Original") : tr("Chip preview");
  playState_->setText(playback_.playing() ? tr("Playing: %1").arg(source) : source);
}

void StudioWindow::playbackFailed(const QString& message) {
  showStatus(message);
  updateActions();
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
    resize(1200, 760);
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
