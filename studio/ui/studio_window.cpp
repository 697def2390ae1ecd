// The window itself: its parts, how they are wired, and what it keeps
// between runs. The menus, the files and the generation live beside it in
// studio_window_*.cpp.
#include "studio/ui/studio_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include "desktop/program_icon.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/long_sound_bar.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/settings_store.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/utf8_text.h"

namespace studio::ui {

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

  // Over the views, the notice of a sound longer than the analysis takes.
  longSound_ = new LongSoundBar(this);
  auto* top = new QWidget(this);
  auto* column = new QVBoxLayout(top);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(longSound_);
  column->addWidget(views, 1);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(top);
  right->addWidget(mmlView_);
  right->setStretchFactor(0, 4);
  right->setStretchFactor(1, 1);
  auto* split = new QSplitter(this);
  split->addWidget(panel_);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);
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
  connect(longSound_, &LongSoundBar::startChosen, this,
          [this](double seconds) { openFile(soundPath_, seconds); });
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

}  // namespace studio::ui
