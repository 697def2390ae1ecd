/*
 * Gives the Qt application its name, desktop identity, icon and a font that can show Japanese
 * text, then runs the converter window modally.
 */
#include "generator/ui/generator_app.h"

#include "desktop/dialog_units.h"
#include "desktop/file_chooser.h"
#include "desktop/message_presenter.h"
#include "desktop/program_icon.h"
#include "generator/ui/generator_dialog.h"

namespace generator::ui {

GeneratorApp::GeneratorApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Scorvane"));
  setDesktopFileName(QStringLiteral("scorvane"));
  setWindowIcon(dialog_kit::programIcon(QStringLiteral("scorvane")));
  // Message boxes and the file dialog show Japanese texts too.
  setFont(dialog_kit::mainDialogFont());
}

int GeneratorApp::run() {
  dialog_kit::MessageBoxPresenter messages;
  dialog_kit::FileDialogChooser files;
  GeneratorDialog dialog(messages, files);
  // Blocks until the window closes. Its result is ignored, so the program exits with 0 however the
  // window was closed.
  dialog.exec();
  return 0;
}

}  // namespace generator::ui
