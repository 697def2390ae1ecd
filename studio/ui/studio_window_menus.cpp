// The window's menus, their shortcuts and its status bar; the Help menu's
// texts are in studio_window_help.cpp.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <cmath>

#include "studio/ui/piano_roll_view.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_window.h"
#include "studio/ui/transport_bar.h"

namespace studio::ui {

// This creates cancelAction_, which buildStatusBar gives to its cancel button, so this must run
// first. The Open Recent submenu is created empty here and filled by the call at the end.
void StudioWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* open = file->addAction(tr("&Open..."), this, &StudioWindow::chooseFile);
  open->setShortcut(QKeySequence::Open);
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  file->addSeparator();
  // The lambda discards save()'s result; a failed save reports itself in the status bar.
  saveAction_ = file->addAction(tr("&Save MML"), this, [this] { save(); });
  saveAction_->setShortcut(QKeySequence::Save);
  saveAsAction_ = file->addAction(tr("Save MML &As..."), this, &StudioWindow::chooseSavePlace);
  saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  QMenu* exports = file->addMenu(tr("&Export"));
  // One row per export: its menu text, which export it runs and its shortcut.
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
    // The Export value rides on the action's data, so code holding only exportActions_ can tell
    // which export each action runs.
    action->setData(static_cast<int>(entry.what));
    exportActions_.append(action);
  }
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* analysis = menuBar()->addMenu(tr("&Analysis"));
  // Analysing again ends in a new text, so an unsaved edit is offered for saving first and a
  // cancel stops the analysis from starting.
  QAction* again = analysis->addAction(tr("Analyse &Again"), this, [this] {
    // Its text replaces the one shown, which may hold an edit.
    if (mayReplaceEdit()) startAnalysis();
  });
  again->setShortcut(QKeySequence(Qt::Key_F5));
  cancelAction_ = analysis->addAction(tr("&Cancel Analysis"), this, &StudioWindow::cancelAnalysis);
  cancelAction_->setShortcut(QKeySequence(Qt::Key_Escape));
  cancelAction_->setObjectName(QStringLiteral("cancelAnalysis"));

  QMenu* views = menuBar()->addMenu(tr("&View"));
  // Each changes what both views show, around the middle of what they show now.
  const auto addViewAction = [this, views](const QString& text, const QKeySequence& keys,
                                           auto change) {
    // After any zoom, the spectrogram is refreshed for its new range and both views repaint.
    QAction* action = views->addAction(text, this, [this, change] {
      change();
      spectrogram_->refresh();
      spectrogram_->update();
      pianoRoll_->update();
    });
    action->setShortcut(keys);
  };
  // The middle of the shown time: a start of 10 s with a span of 4 s gives 12 s.
  const auto middleTime = [this] { return axis_.start() + axis_.span() / 2; };
  // The geometric mean is the middle on a logarithmic pitch scale: a low of 100 and a high of 400
  // give 200, not 250.
  const auto middlePitch = [this] { return std::sqrt(pitch_.low() * pitch_.high()); };
  addViewAction(tr("Zoom &In"), QKeySequence::ZoomIn,
                [this, middleTime] { axis_.zoom(1.25, middleTime()); });
  // 0.8 is the reciprocal of the 1.25 used for zooming in.
  addViewAction(tr("Zoom &Out"), QKeySequence::ZoomOut,
                [this, middleTime] { axis_.zoom(0.8, middleTime()); });
  addViewAction(tr("Zoom the &Pitch In"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                [this, middlePitch] { pitch_.zoom(1.25, middlePitch()); });
  addViewAction(tr("Zoom the Pitch O&ut"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                [this, middlePitch] { pitch_.zoom(0.8, middlePitch()); });
  addViewAction(tr("The &Whole Sound"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
    axis_.showAll();
    pitch_.showAll();
  });
  rebuildRecentMenu();
}

// Undo and redo go through the window's one history: the settings and the
// edits of the text, in the order they were made.
void StudioWindow::buildEditMenu() {
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  // QUndoStack's own actions keep their enabled state and their text in step with the stack.
  QAction* undo = history_->createUndoAction(this, tr("&Undo"));
  undo->setShortcut(QKeySequence::Undo);
  undo->setObjectName(QStringLiteral("undo"));
  QAction* redo = history_->createRedoAction(this, tr("&Redo"));
  redo->setShortcut(QKeySequence::Redo);
  redo->setObjectName(QStringLiteral("redo"));
  edit->addAction(undo);
  edit->addAction(redo);
}

// Space plays wherever the focus is: a window-wide shortcut goes before the
// buttons' own use of the key; only a text field keeps it for typing, and L
// and the others likewise.
void StudioWindow::buildPlayMenu() {
  transport_ = new TransportBar(playback_, this);
  QToolBar* bar = addToolBar(tr("Transport"));
  bar->setObjectName(QStringLiteral("transportBar"));
  bar->setMovable(false);
  bar->addWidget(transport_);
  QMenu* play = menuBar()->addMenu(tr("&Play"));
  // The menu reuses the transport bar's own actions, so a shortcut, a check or a disabled state is
  // shared between the bar and the menu.
  playAction_ = transport_->playAction();
  play->addAction(playAction_);
  play->addAction(transport_->stopAction());
  abAction_ = play->addAction(tr("Switch &Original / Chip Preview"), this, [this] {
    playback_.toggleAB();
    updateActions();
  });
  abAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  abAction_->setObjectName(QStringLiteral("switchAB"));
  play->addAction(transport_->startAction());
  play->addAction(transport_->endAction());
  play->addSeparator();
  play->addAction(transport_->loopAction());
}

void StudioWindow::buildHelpMenu() {
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  QAction* keys = help->addAction(tr("&Keyboard Shortcuts"), this, &StudioWindow::showShortcuts);
  keys->setShortcut(QKeySequence::HelpContents);
  keys->setObjectName(QStringLiteral("shortcuts"));
  help->addAction(tr("A Short &Guide"), this, &StudioWindow::showGuide)
      ->setObjectName(QStringLiteral("guide"));
  help->addSeparator();
  help->addAction(tr("&About Tonalyx Studio"), this, &StudioWindow::showAbout)
      ->setObjectName(QStringLiteral("about"));
}

void StudioWindow::buildStatusBar() {
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  // A stretch of 1 lets the message take the free width; the permanent widgets stay at the right.
  statusBar()->addWidget(status_, 1);
  readOut_ = new QLabel(this);
  readOut_->setObjectName(QStringLiteral("readOut"));
  statusBar()->addPermanentWidget(readOut_);
  playState_ = new QLabel(this);
  playState_->setObjectName(QStringLiteral("playState"));
  statusBar()->addPermanentWidget(playState_);
  progress_ = new QProgressBar(this);
  // A range of 0 to 1000 matches the progress handlers, which scale the share done by 1000: 0.375
  // shows as 375.
  progress_->setRange(0, 1000);
  progress_->setMaximumWidth(220);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  cancel_ = new QToolButton(this);
  // Because the button shares cancelAction_, it and the menu entry enable and trigger together.
  cancel_->setDefaultAction(cancelAction_);
  cancel_->hide();
  statusBar()->addPermanentWidget(cancel_);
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
  // With no recent files the submenu is disabled rather than left empty.
  recentMenu_->setEnabled(!recent_.isEmpty());
}

}  // namespace studio::ui
