/*
 * Sets up translations and reads the command line before the studio window appears.
 * installTranslations loads Qt's own texts and the program's texts from ":/i18n" for the system
 * locale. Each translator is parented to qApp, so the application must already exist, and it is
 * installed only when its file loads. launchStudio parses the arguments, then builds and shows the
 * window and opens the first FILE given.
 */
#include "studio/ui/studio_launch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "studio/ui/studio_window.h"

namespace studio::ui {

void installTranslations() {
  // Japanese where the system's language is Japanese; elsewhere the texts as
  // written, in English.
  auto* qtTexts = new QTranslator(qApp);
  // A failed load, such as for a language with no file, leaves the texts untranslated.
  if (qtTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(qtTexts);
  auto* studioTexts = new QTranslator(qApp);
  if (studioTexts->load(QLocale(), QStringLiteral("studio"), QStringLiteral("_"),
                        QStringLiteral(":/i18n")))
    QApplication::installTranslator(studioTexts);
}

std::unique_ptr<StudioWindow> launchStudio(const QStringList& arguments,
                                           dialog_kit::FileChooser& files, QSettings& store) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QApplication::translate(
      "main",
      "Analyses a sound, turns it into MML text for a PSG, SCC or FM chip and plays the result."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(
      QStringLiteral("FILE"),
      QApplication::translate("main", "The sound or MML text (.txt) to open."),
      QStringLiteral("[FILE]"));
  // The window is built only after this returns, so --help, --version or a usage error never open
  // it.
  parser.process(arguments);

  auto window = std::make_unique<StudioWindow>(files, store);
  window->show();
  // Only the first positional argument is opened; any further ones are ignored.
  if (!parser.positionalArguments().isEmpty())
    window->openFile(parser.positionalArguments().first());
  // The caller owns the window and must keep the pointer alive while the window is to stay open.
  return window;
}

}  // namespace studio::ui
