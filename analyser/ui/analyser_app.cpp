/*
 * Sets the application's name, desktop entry, icon and font, then runs the main dialog modally
 * with the message and file-chooser services it borrows. These services live on run's stack and so
 * outlive the dialog, and run returns 0 however the dialog ends.
 */
#include "analyser/ui/analyser_app.h"

#include "analyser/ui/analyser_dialog.h"
#include "desktop/dialog_units.h"
#include "desktop/file_chooser.h"
#include "desktop/message_presenter.h"
#include "desktop/program_icon.h"

namespace analyser::ui {

AnalyserApp::AnalyserApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Tonalyx"));
  setDesktopFileName(QStringLiteral("tonalyx"));
  setWindowIcon(dialog_kit::programIcon(QStringLiteral("tonalyx")));
  // Message boxes and the file dialog show Japanese texts too.
  setFont(dialog_kit::mainDialogFont());
}

int AnalyserApp::run() {
  dialog_kit::MessageBoxPresenter messages;
  dialog_kit::FileDialogChooser files;
  AnalyserDialog dialog(messages, files);
  dialog.exec();
  return 0;
}

}  // namespace analyser::ui
