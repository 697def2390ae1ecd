#pragma once
// What `tonalyx-studio [FILE]` does with its command line once the
// application exists: --help and --version, or the window, opening FILE.

#include <QStringList>
#include <memory>

class QSettings;

namespace dialog_kit {
class FileChooser;
}

namespace studio::ui {

class StudioWindow;

// Installs the texts of the system's language (the program's and Qt's own).
void installTranslations();

// Shows the window and opens FILE when `arguments` give one. --help and
// --version print and end the program, as a usage error does.
std::unique_ptr<StudioWindow> launchStudio(const QStringList& arguments,
                                           dialog_kit::FileChooser& files, QSettings& store);

}  // namespace studio::ui
