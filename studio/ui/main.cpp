// tonalyx-studio [FILE]: the studio window, opening FILE when one is given.

#include <QApplication>
#include <QSettings>

#include "desktop/file_chooser.h"
#include "desktop/program_icon.h"
#include "studio/ui/studio_launch.h"
#include "studio/ui/studio_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The organisation and application names set here are what the default QSettings below is named
  // after.
  QApplication::setOrganizationName(QStringLiteral("Tonalyx"));
  QApplication::setApplicationName(QStringLiteral("Tonalyx Studio"));
  QApplication::setApplicationVersion(QStringLiteral(TONALYX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("org.tonalyx.Studio"));
  QApplication::setWindowIcon(dialog_kit::programIcon(QStringLiteral("tonalyx-studio")));
  studio::ui::installTranslations();

  QSettings store;
  dialog_kit::FileDialogChooser files;
  // The result is held until exec returns, so whatever it owns lives as long as the event loop;
  // files and store are declared before it, so they outlive it.
  const auto window = studio::ui::launchStudio(QApplication::arguments(), files, store);
  return QApplication::exec();
}
