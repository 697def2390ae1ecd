// tonalyx-studio [FILE]: the studio window, opening FILE when one is given.

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "desktop/file_chooser.h"
#include "desktop/program_icon.h"
#include "studio/ui/studio_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tonalyx"));
  QApplication::setApplicationName(QStringLiteral("Tonalyx Studio"));
  QApplication::setApplicationVersion(QStringLiteral(TONALYX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("org.tonalyx.Studio"));
  QApplication::setWindowIcon(dialog_kit::programIcon(QStringLiteral("tonalyx-studio")));

  // The texts follow the system's language: Japanese where it is Japanese,
  // English (the texts as written) elsewhere.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  QTranslator studioTexts;
  if (studioTexts.load(QLocale(), QStringLiteral("studio"), QStringLiteral("_"),
                       QStringLiteral(":/i18n")))
    QApplication::installTranslator(&studioTexts);

  QCommandLineParser parser;
  parser.setApplicationDescription(QApplication::translate(
      "main",
      "Analyses a sound, turns it into MML text for a PSG, SCC or FM chip and plays "
      "the result."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QApplication::translate("main", "The sound to open."),
                               QStringLiteral("[FILE]"));
  parser.process(app);

  QSettings store;
  dialog_kit::FileDialogChooser files;
  studio::ui::StudioWindow window(files, store);
  window.show();
  if (!parser.positionalArguments().isEmpty())
    window.openFile(parser.positionalArguments().first());
  return QApplication::exec();
}
