// Renders the studio window with the bundled example sound analysed, a
// stretch of it looped in the transport, and a slip typed into its MML text
// (underlined where the reader found it), at the
// two screen sizes it is checked at: studio-screenshots OUTPUT_DIR EXAMPLE_WAV
// writes studio-1280x800.png and studio-1920x1080.png there. The language
// follows LANG like the program's.

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <cstdio>

#include "desktop/file_chooser.h"
#include "studio/ui/mml_editor.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_launch.h"
#include "studio/ui/studio_window.h"

namespace {

class NoFiles final : public dialog_kit::FileChooser {
 public:
  std::optional<QString> chooseFile(QWidget*, const dialog_kit::OpenFileRequest&) override {
    return std::nullopt;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: studio-screenshots OUTPUT_DIR EXAMPLE_WAV\n");
    return 2;
  }
  studio::ui::installTranslations();

  const QDir folder(args.at(1));
  // A settings file of its own, so that the pictures show the first start.
  QTemporaryDir scratch;
  QSettings store(scratch.filePath(QStringLiteral("studio.ini")), QSettings::IniFormat);
  NoFiles files;
  studio::ui::StudioWindow window(files, store);
  window.show();
  QSignalSpy ended(&window, &studio::ui::StudioWindow::analysisEnded);
  QSignalSpy previewed(&window, &studio::ui::StudioWindow::previewReady);
  window.openFile(args.at(2));
  if (!ended.wait(120'000) || (previewed.isEmpty() && !previewed.wait(120'000))) {
    std::fprintf(stderr, "studio-screenshots: the analysis did not end\n");
    return 1;
  }
  // A loop over a stretch of the middle, the cursor inside it; the editor
  // follows the cursor to the lines that play there.
  studio::Playback& playback = window.playback();
  const double length = playback.length(studio::Playback::Which::preview);
  playback.setLoop(0.3 * length, 0.55 * length);
  playback.setLooping(true);
  playback.seek(0.4 * length);
  QCoreApplication::processEvents();
  // A slip in a line of notes on screen: "V13" becomes "V1K3".
  studio::ui::MmlEditor& editor = window.editor();
  const QTextBlock middle =
      editor.cursorForPosition(QPoint(4, editor.viewport()->height() / 2)).block();
  for (QTextBlock block = middle; block.isValid(); block = block.next()) {
    const int at = block.text().indexOf(QStringLiteral("V1"));
    if (at < 0) continue;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at + 2);
    editor.setTextCursor(cursor);
    editor.insertPlainText(QStringLiteral("K"));
    break;
  }
  if (!QTest::qWaitFor([&] { return editor.hasProblem(); }, 10'000)) {
    std::fprintf(stderr, "studio-screenshots: the slip was not marked\n");
    return 1;
  }
  const QString suffix =
      QLocale().language() == QLocale::Japanese ? QStringLiteral("-ja") : QString();
  for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
    window.resize(size);
    // The spectrogram of the new size is worked out on a worker thread.
    if (!QTest::qWaitFor([&] { return window.spectrogram().pictureCurrent(); }, 60'000)) {
      std::fprintf(stderr, "studio-screenshots: the spectrogram did not come\n");
      return 1;
    }
    const QString path = folder.filePath(
        QStringLiteral("studio-%1x%2%3.png").arg(size.width()).arg(size.height()).arg(suffix));
    if (!window.grab().save(path, "PNG")) {
      std::fprintf(stderr, "studio-screenshots: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
