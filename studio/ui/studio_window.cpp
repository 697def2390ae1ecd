// The window itself: its parts, how they are wired, and what it keeps
// between runs. The menus, the files and the generation live beside it in
// studio_window_*.cpp.
#include "studio/ui/studio_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "desktop/program_icon.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/long_sound_bar.h"
#include "studio/ui/mml_editor.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/settings_store.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/transport_bar.h"
#include "studio/ui/utf8_text.h"
#include "studio/ui/window_history.h"

namespace studio::ui {
namespace {

// Keeps the views' two rows of one height, so that their plots share the
// pitch axis pixel for pixel: the spacing between them takes an odd pixel.
class EvenRows final : public QObject {
 public:
  EvenRows(QWidget& views, QGridLayout& grid) : QObject(&views), grid_(grid) {
    grid_.setVerticalSpacing(kSpacing);
    views.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize)
      grid_.setVerticalSpacing(kSpacing +
                               (static_cast<QResizeEvent*>(event)->size().height() - kSpacing) % 2);
    return false;
  }

 private:
  static constexpr int kSpacing = 4;
  QGridLayout& grid_;
};

// An edit is taken once typing pauses this long: short enough to be heard
// within a fifth of a second of the last key.
constexpr int kEditPauseMs = 60;

}  // namespace

StudioWindow::StudioWindow(dialog_kit::FileChooser& files, QSettings& store, QWidget* parent)
    : QMainWindow(parent), files_(files), store_(store) {
  setWindowTitle(QStringLiteral("Tonalyx Studio"));
  setWindowIcon(dialog_kit::programIcon(QStringLiteral("tonalyx-studio")));
  setAcceptDrops(true);
  asker_ = [this](const QString& question) {
    switch (QMessageBox::question(this, tr("Tonalyx Studio"), question,
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Save)) {
      case QMessageBox::Save:
        return Answer::save;
      case QMessageBox::Discard:
        return Answer::discard;
      default:
        return Answer::cancel;
    }
  };
  history_ = new QUndoStack(this);
  editPause_ = new QTimer(this);
  editPause_->setSingleShot(true);
  editPause_->setInterval(kEditPauseMs);
  buildViews();
  buildMenus();
  buildEditMenu();
  buildPlayMenu();
  buildHelpMenu();
  buildStatusBar();
  restoreState();
  connectParts();
  updateActions();
  showStatus(tr("Open a sound or an MML text: File > Open (Ctrl+O), or drop it on the window"));
  // The keyboard starts on the views, not in a text field, so that Space plays.
  spectrogram_->setFocus();
}

StudioWindow::~StudioWindow() = default;

// The settings at the left; at the right the views on one time axis above
// the MML text.
void StudioWindow::buildViews() {
  panel_ = new SettingsPanel(this);
  spectrogram_ = new SpectrogramView(axis_, pitch_, this);
  pianoRoll_ = new PianoRollView(axis_, pitch_, this);
  switches_ = new ChannelSwitches(this);
  // As wide as the switches of five channels, whatever the text holds.
  switches_->setChannels("12345");
  switches_->setFixedWidth(switches_->sizeHint().width());
  switches_->setChannels({});
  mmlView_ = new MmlEditor(this);
  mmlView_->setObjectName(QStringLiteral("mml"));
  // Edit > Undo goes through the window's history, settings and text alike.
  mmlView_->setUndoRedoEnabled(false);
  mmlView_->setPlaceholderText(
      tr("The MML text appears here once the sound is analysed, or open one."));

  // The views line up in time and pitch: the channel switches stand beside
  // the piano roll, and the spectrogram reaches over them with its plot
  // starting where the piano roll's does.
  auto* views = new QWidget(this);
  auto* grid = new QGridLayout(views);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->addWidget(spectrogram_, 0, 0, 1, 2);
  grid->addWidget(switches_, 1, 0, Qt::AlignTop);
  grid->addWidget(pianoRoll_, 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);
  new EvenRows(*views, *grid);
  spectrogram_->setLeadingRoom(switches_->width() + grid->horizontalSpacing());

  // Over the views, the notice of a sound longer than the analysis takes.
  longSound_ = new LongSoundBar(this);
  auto* top = new QWidget(this);
  auto* column = new QVBoxLayout(top);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(longSound_);
  column->addWidget(views, 1);

  rightSplit_ = new QSplitter(Qt::Vertical, this);
  rightSplit_->setObjectName(QStringLiteral("rightSplit"));
  rightSplit_->addWidget(top);
  rightSplit_->addWidget(mmlView_);
  rightSplit_->setStretchFactor(0, 4);
  rightSplit_->setStretchFactor(1, 1);
  mainSplit_ = new QSplitter(this);
  mainSplit_->setObjectName(QStringLiteral("mainSplit"));
  mainSplit_->addWidget(panel_);
  mainSplit_->addWidget(rightSplit_);
  mainSplit_->setStretchFactor(1, 1);
  setCentralWidget(mainSplit_);
}

void StudioWindow::connectParts() {
  connect(panel_, &SettingsPanel::analysisChanged, this, &StudioWindow::settingsEdited);
  connect(panel_, &SettingsPanel::generationChanged, this, &StudioWindow::settingsEdited);
  connect(mmlView_, &MmlEditor::edited, editPause_, qOverload<>(&QTimer::start));
  connect(editPause_, &QTimer::timeout, this, &StudioWindow::textEdited);
  connect(mmlView_, &MmlEditor::lineChosen, this, &StudioWindow::lineChosen);
  connect(&runner_, &AnalysisRunner::progressed, this, &StudioWindow::analysisProgressed);
  connect(&runner_, &AnalysisRunner::finished, this, &StudioWindow::analysisFinished);
  connect(&playback_, &Playback::error, this, &StudioWindow::playbackFailed);
  connect(&playback_, &Playback::playingChanged, this, [this] { updateActions(); });
  connect(&playback_, &Playback::positionChanged, this, &StudioWindow::cursorMoved);
  connect(&playback_, &Playback::loopChanged, this, [this] {
    for (TimelineView* view :
         {static_cast<TimelineView*>(spectrogram_), static_cast<TimelineView*>(pianoRoll_)})
      view->setLoop(playback_.loopFrom(), playback_.loopTo(), playback_.looping());
  });
  connect(switches_, &ChannelSwitches::changed, this, &StudioWindow::applyMix);
  connect(longSound_, &LongSoundBar::startChosen, this,
          [this](double seconds) { openFile(soundPath_, seconds); });
  for (TimelineView* view :
       {static_cast<TimelineView*>(spectrogram_), static_cast<TimelineView*>(pianoRoll_)}) {
    connect(view, &TimelineView::seekRequested, &playback_, &Playback::seek);
    connect(view, &TimelineView::loopChosen, this, [this](double from, double to) {
      playback_.setLoop(from, to);
      playback_.setLooping(true);
    });
    connect(view, &TimelineView::readOut, readOut_, &QLabel::setText);
    connect(view, &TimelineView::axisChanged, this, [this] {
      spectrogram_->refresh();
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
  return textPath_.isEmpty() ? mmlPathFor(toUtf8(soundPath_)) : toUtf8(textPath_);
}

bool StudioWindow::modified() const {
  return text_ != baseline_;
}

// The file's name, with a mark while the text holds an edit that is not saved.
void StudioWindow::updateTitle() {
  const QString path = textPath_.isEmpty() ? soundPath_ : textPath_;
  if (path.isEmpty()) {
    setWindowTitle(QStringLiteral("Tonalyx Studio"));
    return;
  }
  setWindowTitle(tr("%1 - Tonalyx Studio").arg(QFileInfo(path).fileName() + QStringLiteral("[*]")));
  setWindowModified(modified());
}

// A change in the panel goes into the history, which applies it; replacing an
// edited text needs the person's word, and without it the panel goes back.
void StudioWindow::settingsEdited() {
  const StudioSettings now = panel_->settings();
  if (now == settled_) return;
  std::optional<std::string> edit;
  if (trackReady_ && modified()) {
    const std::string edited = text_;
    if (!mayReplaceEdit()) {
      panel_->setSettings(settled_);
      return;
    }
    edit = edited;
  }
  history_->push(new SettingsChange(*this, settled_, now, edit));
}

void StudioWindow::applySettings(const StudioSettings& settings,
                                 const std::optional<std::string>& edit) {
  // The panel holds them already unless the history goes back or forth.
  if (panel_->settings() != settings) panel_->setSettings(settings);
  settled_ = panel_->settings();
  keepState();
  restoreText_ = edit;
  const StudioSettings& basis = runner_.running() ? pending_ : result_;
  // An opened text is laid out anew; only a sound opened for itself is analysed.
  const bool textLed = !textPath_.isEmpty() && !trackReady_ && !runner_.running();
  if (waveBytes_ && !textLed && (!trackReady_ || analysisDiffers(basis, settled_)))
    startAnalysis();
  else
    regenerate();
}

void StudioWindow::applyText(const std::string& bytes, bool shown) {
  if (shown)
    text_ = bytes;
  else
    showText(bytes);
  updateTitle();
  layOutText();
  updateActions();
}

void StudioWindow::updateActions() {
  const bool haveMml = !text_.empty();
  saveAction_->setEnabled(haveMml);
  saveAsAction_->setEnabled(haveMml);
  for (QAction* action : exportActions_) {
    const auto what = action->data().value<Export>();
    action->setEnabled(what == Export::track || what == Export::spectrogram ? trackReady_
                                                                            : haveMml);
  }
  cancelAction_->setEnabled(runner_.running());
  const bool original = playback_.current() == Playback::Which::original;
  transport_->refresh();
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
  settled_ = panel_->settings();
  if (!restoreGeometry(store_.value(QStringLiteral("window/geometry")).toByteArray()))
    resize(1200, 760);
  mainSplit_->restoreState(store_.value(QStringLiteral("window/mainSplit")).toByteArray());
  rightSplit_->restoreState(store_.value(QStringLiteral("window/rightSplit")).toByteArray());
}

// The stored settings are those of the panel once the history has them.
void StudioWindow::keepState() {
  saveSettings(store_, settled_);
}

void StudioWindow::closeEvent(QCloseEvent* event) {
  if (!mayReplaceEdit()) {
    event->ignore();
    return;
  }
  playback_.pause();
  runner_.cancel();
  store_.setValue(QStringLiteral("window/geometry"), saveGeometry());
  store_.setValue(QStringLiteral("window/mainSplit"), mainSplit_->saveState());
  store_.setValue(QStringLiteral("window/rightSplit"), rightSplit_->saveState());
  keepState();
  store_.sync();
  QMainWindow::closeEvent(event);
}

}  // namespace studio::ui
