// The Help menu: every keyboard shortcut (read from the menus, so the list
// never goes stale), a short guide and About. Each opens beside the window
// without blocking it.
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "studio/ui/studio_window.h"

namespace studio::ui {
namespace {

// HTML-escaping each key and description means a key such as "<" or a description containing "&"
// appears as text in the table instead of being read as markup.
QString escaped(const QString& text) {
  return text.toHtmlEscaped();
}

// Walks a menu depth first and adds one table row to `rows` for each action that has a shortcut,
// in menu order. A submenu is descended into and then skipped, so the entries of File ▸ Export are
// listed but the Export item itself is not.
void addShortcuts(const QMenu& menu, QString& rows) {
  for (QAction* action : menu.actions()) {
    if (action->menu() != nullptr) {
      addShortcuts(*action->menu(), rows);
      continue;
    }
    // Actions with no shortcut, such as the recent files, add no row.
    if (action->shortcut().isEmpty()) continue;
    // The key is written in the platform's native form. Ampersands are stripped from the text, so
    // "&Save MML" reads "Save MML" rather than showing its mnemonic marker.
    rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                .arg(escaped(action->shortcut().toString(QKeySequence::NativeText)),
                     escaped(QString(action->text()).remove(QLatin1Char('&'))));
  }
}

}  // namespace

// The table starts with every menu's shortcuts and ends with the view gestures. All of it goes
// into one dialog that a second call only raises.
void StudioWindow::showShortcuts() {
  QString rows;
  // Only menu-bar entries that open a menu are walked; a plain action placed directly on the menu
  // bar would not be listed.
  for (QAction* action : menuBar()->actions())
    if (action->menu() != nullptr) addShortcuts(*action->menu(), rows);
  // The wheel, click and drag gestures belong to the views, not to any QAction, so they cannot be
  // read from the menus and are written out here instead.
  const std::pair<QString, QString> viewKeys[] = {
      {tr("Wheel, arrow keys"), tr("Scroll the views (Shift+wheel: up and down)")},
      {tr("Ctrl+wheel, + and -"), tr("Zoom the time around the pointer")},
      {tr("Alt+wheel"), tr("Zoom the pitch")},
      {QStringLiteral("0"), tr("Show the whole sound")},
      {tr("Click"), tr("Move the play cursor there")},
      {tr("Drag in the seconds"), tr("Choose a stretch to loop (L turns the loop off and on)")},
      {QStringLiteral("M / S"), tr("Mute or solo a channel (beside the piano roll)")},
  };
  for (const auto& [keys, what] : viewKeys)
    rows +=
        QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(escaped(keys), escaped(what));
  // The object name is what showHelpText looks up to find a copy that is already open.
  showHelpText(QStringLiteral("shortcutsDialog"), tr("Keyboard Shortcuts"),
               QStringLiteral("<table cellspacing=6>%1</table>").arg(rows));
}

void StudioWindow::showGuide() {
  showHelpText(
      QStringLiteral("guideDialog"), tr("A Short Guide"),
      tr("<h3>From a sound to chip music</h3>"
         "<ol>"
         "<li><b>Open</b> a sound (WAV, FLAC, Ogg, MP3, AIFF, ...) with Ctrl+O or by dropping it "
         "on the window. It is analysed into six voices and turned into MML text at once.</li>"
         "<li><b>Listen</b>: Space plays the chip preview, Ctrl+B switches to the original at "
         "the same place. A click in a view moves the play cursor.</li>"
         "<li><b>Change the settings</b> at the left: each change is heard at once. A value out "
         "of range is shown under its field and nothing changes until it is mended.</li>"
         "<li><b>Edit the MML text</b> below the views: an edit is heard as soon as you pause. "
         "A problem is underlined where it is, with its words in the status bar, and the last "
         "good sound plays on. Moving to a line moves the play cursor there.</li>"
         "<li><b>Save</b> with Ctrl+S: the text goes beside the sound, or back where it was "
         "opened from. File ▸ Export writes the track file, the preview, the stems, the "
         "register log and the pictures.</li>"
         "</ol>"
         "<p>An MML text (.txt) opens on its own too: it plays at the tempo and compensation of "
         "the panel. Ctrl+Z and Ctrl+Shift+Z undo and redo edits and settings alike.</p>"));
}

void StudioWindow::showAbout() {
  // The version comes from the application's version and falls back to the built-in
  // TONALYX_VERSION when that is empty. The Qt version is the one loaded at run time, taken from
  // qVersion().
  QMessageBox* about = new QMessageBox(
      QMessageBox::NoIcon, tr("About Tonalyx Studio"),
      tr("<h3>Tonalyx Studio %1</h3>"
         "<p>Turns recorded sound into music for PSG, SCC and FM sound chips, and plays it.</p>"
         "<p>Built with Qt %2, libsndfile and libsoxr, each under the GNU Lesser General "
         "Public License; their sources are available from their projects.</p>")
          .arg(QCoreApplication::applicationVersion().isEmpty()
                   ? QStringLiteral(TONALYX_VERSION)
                   : QCoreApplication::applicationVersion(),
               QString::fromLatin1(qVersion())),
      QMessageBox::Ok, this);
  about->setObjectName(QStringLiteral("aboutDialog"));
  about->setIconPixmap(windowIcon().pixmap(64, 64));
  // open() returns at once instead of running a nested loop as exec() would. Together with
  // WA_DeleteOnClose, the box frees itself once it is dismissed.
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->open();
}

void StudioWindow::showHelpText(const QString& name, const QString& title, const QString& html) {
  // findChild searches all of the window's descendants by object name. Asking twice therefore
  // raises the open dialog instead of making a second one. Once that dialog closes it is deleted,
  // so the next request builds a fresh one.
  if (auto* shown = findChild<QDialog*>(name)) {
    shown->raise();
    return;
  }
  auto* dialog = new QDialog(this);
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  auto* text = new QTextBrowser(dialog);
  text->setObjectName(QStringLiteral("helpText"));
  text->setHtml(html);
  column->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button emits rejected; routing it to close() lets WA_DeleteOnClose delete the
  // dialog.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  column->addWidget(buttons);
  dialog->resize(560, 480);
  dialog->show();
}

}  // namespace studio::ui
