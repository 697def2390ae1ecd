/*
 * The main window: it lays out the path field, buttons and radio groups, turns their states into
 * AnalysisControls, and serves as the Analyser's JobHost. A press of convert runs the whole job
 * inside the click handler. Because pumpEvents calls processEvents, the exit button, the window
 * close and the progress dialog's cancel are handled inside that job and reach the analyser
 * through requestStop or progressClosed. progress_ is the shared link to the open progress
 * display. It is cleared whenever that display closes, whether the program or the user closes it,
 * so later updates find nothing.
 */
#include "analyser/ui/analyser_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analyser/ui/progress_dialog.h"
#include "desktop/dialog_builder.h"
#include "desktop/file_chooser.h"
#include "desktop/message_presenter.h"
#include "desktop/program_icon.h"

namespace analyser::ui {
namespace {

QString text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

AnalyserDialog::AnalyserDialog(dialog_kit::MessagePresenter& messages,
                               dialog_kit::FileChooser& files, Clock& clock, QWidget* parent)
    : QDialog(parent), messages_(messages), files_(files), analyser_(*this, clock) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Tonalyx"));
  setWindowIcon(dialog_kit::programIcon(QStringLiteral("tonalyx")));
  setFont(dialog_kit::mainDialogFont());
  buildControls();
  path_->setFocus();
}

AnalyserDialog::~AnalyserDialog() {
  // A dialog destroyed mid-job still raises the cancel flag and closes the progress display.
  if (analyser_.busy()) analyser_.requestStop();
}

void AnalyserDialog::buildControls() {
  const dialog_kit::DialogUnits units(font());
  // Positions and sizes here are in dialog units taken from the font, not in pixels.
  dialog_kit::DialogBuilder build(*this, units, {279, 165});

  build.label(text("ＷＡＶＥファイル"), {20, 15, 90, 8});
  path_ = build.edit(kPathField, {20, 25, 180, 22});
  QPushButton* browse = build.button(kBrowseButton, text("参照"), {220, 25, 40, 22});
  QPushButton* convert = build.button(kConvertButton, text("変換"), {20, 115, 40, 30});
  QPushButton* exit = build.button(kExitButton, text("終了"), {220, 115, 40, 30});

  QGroupBox* unit = build.group(text("発音単位"), {153, 78, 48, 68});
  QRadioButton* unit15 = build.radio(*unit, kUnit15, text("1/15秒"), {160, 89, 35, 10});
  unit20_ = build.radio(*unit, kUnit20, text("1/20秒"), {160, 103, 35, 10});
  unit30_ = build.radio(*unit, kUnit30, text("1/30秒"), {160, 117, 35, 10});
  unit60_ = build.radio(*unit, kUnit60, text("1/60秒"), {160, 131, 35, 10});

  QGroupBox* stagger = build.group(text("発音ずらし"), {82, 106, 48, 40});
  staggerOn_ = build.radio(*stagger, kStaggerOn, text("有り"), {89, 117, 35, 10});
  build.radio(*stagger, kStaggerOff, text("無し"), {89, 131, 35, 10});

  QGroupBox* optimise = build.group(text("最適化"), {82, 56, 48, 40});
  optimiseOff_ = build.radio(*optimise, kOptimiseOff, text("しない"), {89, 67, 30, 10});
  build.radio(*optimise, kOptimiseOn, text("する"), {89, 81, 30, 10});

  // These defaults match those of AnalysisControls: unit 15, stagger on, optimise off.
  unit15->setChecked(true);
  staggerOn_->setChecked(true);
  optimiseOff_->setChecked(true);

  connect(browse, &QPushButton::clicked, this, &AnalyserDialog::browse);
  connect(convert, &QPushButton::clicked, this, &AnalyserDialog::convert);
  connect(exit, &QPushButton::clicked, this, &AnalyserDialog::exitClicked);
}

ProgressDialog* AnalyserDialog::progressDialog() const {
  return progress_;
}

AnalysisControls AnalyserDialog::controls() const {
  AnalysisControls controls;
  controls.pathText = path_->text().toStdString();
  // When none of the 20, 30 or 60 buttons is checked, the unit is 15.
  controls.unit = unit60_->isChecked()   ? 60
                  : unit30_->isChecked() ? 30
                  : unit20_->isChecked() ? 20
                                         : 15;
  controls.stagger = staggerOn_->isChecked();
  // Optimise is read as "not off", so checking the "on" radio gives true.
  controls.optimise = !optimiseOff_->isChecked();
  return controls;
}

void AnalyserDialog::browse() {
  const dialog_kit::OpenFileRequest request{text("WAVE File  （ *.wav ）"), QStringLiteral("*.wav"),
                                            QStringLiteral("wav")};
  if (const std::optional<QString> chosen = files_.chooseFile(this, request)) {
    path_->setText(*chosen);
  }
}

// A press while a job runs reaches the job, which turns it away.
void AnalyserDialog::convert() {
  // The outcome is dropped, because the job has already shown its own message.
  analyser_.runAnalysisJob(controls());
}

void AnalyserDialog::exitClicked() {
  // During a job, exit only asks it to stop. A later press, once the handler has returned, closes
  // the window.
  if (analyser_.busy()) {
    analyser_.requestStop();
    return;
  }
  close();
}

void AnalyserDialog::showMessage(const std::string& message, bool exclamation) {
  messages_.present(this, QStringLiteral("Tonalyx"), QString::fromStdString(message), exclamation);
}

bool AnalyserDialog::openProgress() {
  // The progress dialog shows itself when built and deletes itself when closed, so the job always
  // runs with a display open.
  progress_ = new ProgressDialog(*this);
  connect(progress_, &ProgressDialog::closedByUser, this, &AnalyserDialog::progressClosedByUser);
  return true;
}

void AnalyserDialog::updateProgress(double remainingSeconds) {
  // The pointer is null once the display has closed, which makes later refreshes do nothing.
  if (progress_) progress_->showRemaining(remainingSeconds);
}

void AnalyserDialog::closeProgress() {
  if (ProgressDialog* progress = progress_) {
    // The pointer is cleared before dismissing, and dismiss marks the close as the program's. The
    // display therefore emits no closedByUser, and no one reaches the closing dialog through
    // progress_.
    progress_ = nullptr;
    progress->dismiss();
  }
}

void AnalyserDialog::pumpEvents() {
  // Handlers run from here nest inside runAnalysisJob, on the same stack.
  QCoreApplication::processEvents();
}

void AnalyserDialog::progressClosedByUser() {
  // The display deletes itself on close, so the pointer is dropped. The analyser then marks the
  // job cancelled and stops calling closeProgress.
  progress_ = nullptr;
  analyser_.progressClosed();
}

void AnalyserDialog::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape stay with the focused control: they never press a
  // button and never close the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void AnalyserDialog::closeEvent(QCloseEvent* event) {
  // During a job the window closes all the same, and the program ends once
  // the job has stopped and the convert handler has returned.
  if (analyser_.busy()) analyser_.requestStop();
  // The window closes even if a job is running. The stop only takes effect at the job's next
  // progress step.
  QDialog::closeEvent(event);
}

}  // namespace analyser::ui
