// The studio's work as one state: what the panel shows is what the text, the
// preview, Ctrl+S and the stored settings hold, through cancelled analyses,
// files that do not open, refused fields, edits of the text and the history.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTranslator>
#include <QUndoStack>
#include <QWheelEvent>
#include <filesystem>

#include "generator/messages.h"
#include "studio/ui/mml_editor.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/settings_store.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_launch.h"
#include "studio_window_fixture.h"

namespace studio::ui {
namespace {

// Eight seconds of two tones: long enough to be cancelled once it is analysed
// again at 1/60 s with four passes.
std::vector<unsigned char> longerWave() {
  testing_support::WaveSpec spec;
  for (int i = 0; i < 8 * 44'100; ++i)
    spec.samples.push_back(
        static_cast<std::int16_t>(8'000 * std::sin(i * 0.0627) + 5'000 * std::sin(i * 0.0181)));
  return testing_support::buildWave(spec);
}

class StudioWorkTest : public StudioWindowTest {
 protected:
  // Types into the MML editor at the end of `line` (from 1), as a person
  // does, and waits until the edit has been taken.
  void typeAtEndOfLine(int line, const QString& text) {
    MmlEditor& editor = window_->editor();
    QTextCursor cursor(editor.document()->findBlockByNumber(line - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    editor.setFocus();
    QTest::keyClicks(&editor, text);
    const std::string before = window_->mml();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->mml() != before; }, 5'000));
  }

  // The index of the line of channel `letter` that holds notes first.
  static int firstNoteLine(const std::string& mml, char letter) {
    int line = 1;
    std::size_t at = 0;
    while (at < mml.size()) {
      const std::size_t end = mml.find('\n', at);
      const std::string text = mml.substr(at, end - at);
      if (!text.empty() && text[0] == letter && text.find('O') != std::string::npos) return line;
      if (end == std::string::npos) break;
      at = end + 1;
      ++line;
    }
    return 0;
  }

  int questions_ = 0;
  void answerWith(StudioWindow::Answer answer) {
    window_->setAsker([this, answer](const QString&) {
      ++questions_;
      return answer;
    });
  }
};

TEST_F(StudioWorkTest, ACancelledAnalysisPutsThePanelBackAndKeepsTheResultUsable) {
  testing_support::writeBytes(dir_.file("song.wav"), longerWave());
  openSong();
  waitForPreview();
  const std::string shownMml = window_->mml();
  const StudioSettings shown = window_->settingsPanel().settings();
  ASSERT_EQ(window_->resultSettings(), shown);

  control<QComboBox>("unit")->setCurrentIndex(3);  // 1/60 s
  control<QCheckBox>("optimise")->setChecked(true);
  ASSERT_TRUE(window_->analysing());
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  control<QAction>("cancelAnalysis")->trigger();
  ASSERT_TRUE(ended.wait(60'000));
  ASSERT_FALSE(ended.front().front().toBool());

  // The panel, the stored settings and the text are those of the result shown.
  EXPECT_EQ(window_->settingsPanel().settings(), shown);
  EXPECT_EQ(loadSettings(*store_), shown);
  EXPECT_EQ(window_->mml(), shownMml);
  EXPECT_EQ(window_->statusText(), QStringLiteral("Analysis cancelled; the result shown is kept"));

  // The kept track still exports, and a new chip still generates from it.
  ASSERT_TRUE(window_->exportFile(StudioWindow::Export::track));
  const int before = window_->generationCount();
  control<QComboBox>("chip")->setCurrentIndex(1);  // SCC
  EXPECT_EQ(window_->generationCount(), before + 1);
  ASSERT_TRUE(window_->save());
  TempDir tools;
  testing_support::writeBytes(tools.file("song.wav"), longerWave());
  ASSERT_EQ(runTool(TONALYX_CLI, tools, {"--no-stagger", "song.wav"}).exitStatus, 0);
  EXPECT_EQ(readBytes(dir_.file("song.dat")), readBytes(tools.file("song.dat")));
  ASSERT_EQ(runTool(SCORVANE_CLI, tools, {"--source", "scc", "song.dat"}).exitStatus, 0);
  EXPECT_EQ(readBytes(dir_.file("song.txt")), readBytes(tools.file("song.txt")));
}

TEST_F(StudioWorkTest, CtrlSWithARefusedFieldRefusesAndSaysWhy) {
  openSong();
  type("tempo", QStringLiteral("abc"));
  EXPECT_FALSE(window_->save());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("song.txt")));
  EXPECT_EQ(window_->statusText(), QStringLiteral("Not saved: Give a tempo from 75 to 320"));
  type("tempo", QStringLiteral("130"));
  EXPECT_TRUE(window_->save());
}

// Each leaves the work shown as it was and stays out of Open Recent.
TEST_F(StudioWorkTest, AFileThatDoesNotOpenLeavesTheWorkAsItWas) {
  openSong();
  waitForPreview();
  const std::string mml = window_->mml();
  const std::int64_t heard = window_->playback().sound(Playback::Which::preview)->frames();
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* says;
  } files[] = {
      {"notes.wav", {'9', ' ', 'O', '4', 'C', '4', '\r', '\n'}, "notes.wav: it is not a sound"},
      {"broken.wav",
       {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
       "broken.wav: it is not a sound"},
      {"text.mp3", {'h', 'e', 'l', 'l', 'o', '\n'}, "text.mp3: it is not a sound"},
      {"binary.txt", {'9', ' ', 0, 1, 2}, "binary.txt: it is not an MML text"},
      {"missing.flac", {}, "missing.flac: the file cannot be read"},
  };
  for (const auto& file : files) {
    if (!file.bytes.empty()) testing_support::writeBytes(dir_.file(file.name), file.bytes);
    QSignalSpy opened(window_.get(), &StudioWindow::opened);
    window_->openFile(path(file.name));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(30'000)) << file.name;
    EXPECT_FALSE(opened.front().front().toBool()) << file.name;
    EXPECT_TRUE(window_->statusText().contains(QString::fromUtf8(file.says)))
        << window_->statusText().toStdString();
    EXPECT_FALSE(window_->statusText().contains(QLatin1Char('\n')));
    EXPECT_EQ(window_->soundPath(), path("song.wav")) << file.name;
    EXPECT_EQ(window_->mml(), mml) << file.name;
    EXPECT_EQ(window_->playback().sound(Playback::Which::preview)->frames(), heard) << file.name;
    EXPECT_EQ(window_->recentFiles(), QStringList{path("song.wav")}) << file.name;
  }
  ASSERT_TRUE(window_->exportFile(StudioWindow::Export::track));
}

TEST_F(StudioWorkTest, RefusalsSpeakTheInterfacesLanguageWithTheirRanges) {
  type("fineTempo", QStringLiteral("130000"));
  const auto refusalText = [&] {
    for (QLabel* label : window_->settingsPanel().findChildren<QLabel*>())
      if (label->isVisibleTo(window_.get()) &&
          label->styleSheet().contains(QStringLiteral("color")))
        return label->text();
    return QString();
  };
  EXPECT_EQ(refusalText(),
            QStringLiteral("Give a fine tempo from 115000 to 125000 (the tempo times 1,000, "
                           "within 5000)"));
  type("fineTempo", QString());

  // In Japanese, the generator's own texts.
  QTranslator japanese;
  ASSERT_TRUE(japanese.load(QStringLiteral(":/i18n/studio_ja.qm")));
  QApplication::installTranslator(&japanese);
  StudioWindow inJapanese(files_, *store_);
  QLineEdit* volume = inJapanese.findChild<QLineEdit*>(QStringLiteral("volume"));
  ASSERT_NE(volume, nullptr);
  volume->setText(QStringLiteral("5"));
  emit volume->textEdited(volume->text());
  emit volume->editingFinished();
  bool found = false;
  for (QLabel* label : inJapanese.findChildren<QLabel*>())
    found = found || label->text() == QString::fromUtf8(generator::kVolumeOutOfRange);
  QApplication::removeTranslator(&japanese);
  EXPECT_TRUE(found);
}

TEST_F(StudioWorkTest, AnEditIsHeardAndAProblemIsUnderlinedWhileTheLastGoodSoundPlays) {
  openSong();
  waitForPreview();
  const int line = firstNoteLine(window_->mml(), '9');
  ASSERT_GT(line, 0);

  // A note more: heard as soon as typing pauses, and the text is modified.
  typeAtEndOfLine(line, QStringLiteral("C%12"));
  EXPECT_TRUE(window_->modified());
  EXPECT_TRUE(window_->isWindowModified());
  waitForPreview();
  const std::shared_ptr<const PlaySound> edited =
      window_->playback().sound(Playback::Which::preview);
  EXPECT_FALSE(window_->editor().hasProblem());

  // An unknown command: marked at its line and column, the sound unchanged.
  typeAtEndOfLine(line, QStringLiteral("X"));
  MmlEditor& editor = window_->editor();
  ASSERT_TRUE(editor.hasProblem());
  EXPECT_EQ(editor.problemLine(), line);
  const QString status = window_->statusText();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Line %1, column ").arg(line)))
      << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("'X'"))) << status.toStdString();
  bool underlined = false;
  for (const QTextEdit::ExtraSelection& mark : editor.extraSelections())
    underlined = underlined || (mark.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                                mark.cursor.selectedText() == QStringLiteral("X") &&
                                mark.cursor.blockNumber() == line - 1);
  EXPECT_TRUE(underlined);
  EXPECT_EQ(window_->playback().sound(Playback::Which::preview), edited);

  // Ctrl+S writes the edited text as it stands, and it is no longer modified.
  ASSERT_TRUE(window_->save());
  EXPECT_EQ(readBytes(dir_.file("song.txt")),
            std::vector<unsigned char>(window_->mml().begin(), window_->mml().end()));
  EXPECT_FALSE(window_->modified());
  EXPECT_FALSE(window_->isWindowModified());
}

TEST_F(StudioWorkTest, UndoAndRedoGoThroughSettingsAndEditsAlike) {
  openSong();
  const std::string generated = window_->mml();
  control<QComboBox>("chip")->setCurrentIndex(1);  // SCC
  const std::string scc = window_->mml();
  ASSERT_NE(scc, generated);
  typeAtEndOfLine(firstNoteLine(scc, '4'), QStringLiteral("C"));
  const std::string edited = window_->mml();

  // Ctrl+Z in the editor goes through the window's history too.
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  window_->editor().setFocus();
  QTest::keyClick(&window_->editor(), Qt::Key_Z, Qt::ControlModifier);  // the edit
  EXPECT_EQ(window_->mml(), scc);
  EXPECT_FALSE(window_->modified());
  QUndoStack& history = window_->history();
  history.undo();  // the chip
  EXPECT_EQ(window_->settingsPanel().settings().chip, Chip::fm);
  EXPECT_EQ(loadSettings(*store_).chip, Chip::fm);
  EXPECT_EQ(window_->mml(), generated);
  history.redo();
  history.redo();
  EXPECT_EQ(window_->settingsPanel().settings().chip, Chip::scc);
  EXPECT_EQ(window_->mml(), edited);
  EXPECT_TRUE(window_->modified());
}

TEST_F(StudioWorkTest, OnlyLosingAnEditAsksAndCancellingKeepsIt) {
  openSong();
  answerWith(StudioWindow::Answer::cancel);
  control<QComboBox>("chip")->setCurrentIndex(1);  // no edit: no question
  EXPECT_EQ(questions_, 0);
  typeAtEndOfLine(firstNoteLine(window_->mml(), '4'), QStringLiteral("C"));
  const std::string edited = window_->mml();

  // A setting would replace the edit: kept, and the panel goes back.
  control<QComboBox>("chip")->setCurrentIndex(2);  // FM
  EXPECT_EQ(questions_, 1);
  EXPECT_EQ(window_->settingsPanel().settings().chip, Chip::scc);
  EXPECT_EQ(window_->mml(), edited);
  // Closing asks too, and stays open.
  window_->show();
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(questions_, 2);
  EXPECT_TRUE(window_->isVisible());

  // Replacing it: the setting applies, and undo brings the edit back.
  answerWith(StudioWindow::Answer::discard);
  control<QComboBox>("chip")->setCurrentIndex(2);
  EXPECT_EQ(window_->settingsPanel().settings().chip, Chip::fm);
  EXPECT_NE(window_->mml(), edited);
  window_->history().undo();
  EXPECT_EQ(window_->settingsPanel().settings().chip, Chip::scc);
  EXPECT_EQ(window_->mml(), edited);
  window_->history().redo();
  EXPECT_TRUE(window_->close());
}

TEST_F(StudioWorkTest, AnMmlTextOpensFromEveryWayInAndPlaysAtThePanelsTempo) {
  const std::vector<unsigned char> bytes = toolsMml({"--no-stagger"}, {"--source", "scc"});
  testing_support::writeBytes(dir_.file("tune.txt"), bytes);
  const std::string text(bytes.begin(), bytes.end());
  type("tempo", QStringLiteral("150"));

  // From the command line.
  window_.reset();
  window_ = launchStudio({QStringLiteral("tonalyx-studio"), path("tune.txt")}, files_, *store_);
  EXPECT_EQ(window_->mml(), text);
  EXPECT_EQ(window_->textPath(), path("tune.txt"));
  EXPECT_EQ(window_->recentFiles().front(), path("tune.txt"));
  QSignalSpy ready(window_.get(), &StudioWindow::previewReady);
  ASSERT_TRUE(window_->preview() != nullptr || ready.wait(30'000));
  // At the panel's tempo: the text's length at 150 is four fifths of that at 120.
  const player::Timeline& timeline = window_->preview()->timeline;
  const MmlLayout at120 = layOutMml(text, 120, 0);
  ASSERT_TRUE(at120.ok);
  EXPECT_NEAR(static_cast<double>(timeline.sixtieths), at120.timeline.sixtieths * 0.8, 2.0);
  // Without a sound, the views span the text.
  EXPECT_NEAR(window_->timeAxis().length(), timeline.sixtieths / 60.0, 1e-9);
  EXPECT_FALSE(window_->modified());
  // The piano roll shows the text's own notes: SCC channels 4 to 8.
  const view::PianoRollNotes& notes = window_->pianoRoll().notes();
  ASSERT_GT(notes.channels, 0);
  EXPECT_EQ(notes.letters[0], '4');
  EXPECT_FALSE(notes.notes[0].empty());

  // The play position marks the line that plays, and a line chosen moves it.
  const int line = firstNoteLine(text, '4');
  const double start = lineStart(at120, line) / 1.25;
  window_->playback().seek(start + 0.01);
  emit window_->playback().positionChanged(start + 0.01);
  const std::vector<int>& playing = window_->editor().playingLines();
  EXPECT_NE(std::find(playing.begin(), playing.end(), line), playing.end());
  MmlEditor& editor = window_->editor();
  editor.show();
  QTextCursor cursor(editor.document()->findBlockByNumber(0));
  editor.setTextCursor(cursor);
  QTest::keyClick(&editor, Qt::Key_Home);
  for (int i = 1; i < line; ++i) QTest::keyClick(&editor, Qt::Key_Down);
  EXPECT_NEAR(window_->playback().position(), start, 0.02);

  // The sound of the same name beside it is the original, seen and compared,
  // not analysed: the text stays as written.
  EXPECT_FALSE(window_->playback().hasSound(Playback::Which::original));
  testing_support::writeBytes(dir_.file("tune.wav"), chordWave());
  QSignalSpy original(window_.get(), &StudioWindow::originalLoaded);
  window_->openFile(path("tune.txt"));
  ASSERT_TRUE(original.wait(30'000));
  EXPECT_TRUE(original.front().front().toBool());
  EXPECT_TRUE(window_->playback().hasSound(Playback::Which::original));
  EXPECT_FALSE(window_->analysing());
  type("tempo", QStringLiteral("140"));
  EXPECT_FALSE(window_->analysing());
  EXPECT_EQ(window_->mml(), text);

  // Ctrl+S writes it back where it came from, as it was.
  std::filesystem::remove(dir_.file("tune.txt"));
  ASSERT_TRUE(window_->save());
  EXPECT_EQ(readBytes(dir_.file("tune.txt")), bytes);
}

TEST_F(StudioWorkTest, TheHelpMenuListsTheShortcutsAndSaysWhatThisIs) {
  control<QAction>("shortcuts")->trigger();
  auto* shortcuts = window_->findChild<QDialog*>(QStringLiteral("shortcutsDialog"));
  ASSERT_NE(shortcuts, nullptr);
  const QString listed = shortcuts->findChild<QTextBrowser*>()->toPlainText();
  for (const QString& keys : {QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText),
                              QStringLiteral("Space"), QStringLiteral("F5"),
                              QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)})
    EXPECT_TRUE(listed.contains(keys)) << keys.toStdString();
  control<QAction>("guide")->trigger();
  EXPECT_NE(window_->findChild<QDialog*>(QStringLiteral("guideDialog")), nullptr);
  control<QAction>("about")->trigger();
  auto* about = window_->findChild<QMessageBox*>(QStringLiteral("aboutDialog"));
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->text().contains(QStringLiteral(TONALYX_VERSION)));
  EXPECT_TRUE(about->text().contains(QStringLiteral("License")));
}

// The spectrogram and the piano roll put a time and a pitch at the same place
// of the window, zoom and scroll together, and keep their rulers clear.
TEST_F(StudioWorkTest, BothViewsShareOneTimeAndPitchAxisWithClearRulers) {
  openSong();
  window_->resize(1280, 800);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  SpectrogramView& spectrogram = window_->spectrogram();
  PianoRollView& roll = window_->pianoRoll();
  const auto sameMapping = [&] {
    const QRect a = spectrogram.plotArea(), b = roll.plotArea();
    EXPECT_EQ(spectrogram.mapTo(window_.get(), a.topLeft()).x(),
              roll.mapTo(window_.get(), b.topLeft()).x());
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    for (const double hertz : {65.4, 261.6, 1046.5})
      EXPECT_DOUBLE_EQ(spectrogram.frequencyAxis().y(hertz) - a.top(),
                       roll.frequencyAxis().y(hertz) - b.top())
          << hertz;
  };
  sameMapping();

  // Alt+wheel zooms the pitch around the pointer, Shift+wheel scrolls it.
  const double low = roll.frequencyAxis().low;
  const QPoint middle = roll.plotArea().center();
  QWheelEvent zoom(middle, roll.mapToGlobal(middle), {}, {0, 240}, Qt::NoButton, Qt::AltModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&roll, &zoom);
  EXPECT_GT(roll.frequencyAxis().low, low);
  const double zoomedLow = roll.frequencyAxis().low;
  QWheelEvent down(middle, roll.mapToGlobal(middle), {}, {0, -120}, Qt::NoButton, Qt::ShiftModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&roll, &down);
  EXPECT_LT(roll.frequencyAxis().low, zoomedLow);
  sameMapping();

  // A note far below the plot is cut at its edge, never drawn in the ruler.
  ASSERT_TRUE(QTest::qWaitFor([&] { return spectrogram.pictureCurrent(); }, 30'000));
  view::PianoRollNotes lowNotes;
  lowNotes.channels = 1;
  lowNotes.letters[0] = 'a';
  lowNotes.notes[0] = {{0.0, window_->timeAxis().length(), 24.0, 1.0, 15}};  // C2 and lower
  lowNotes.notes[0].push_back({0.0, window_->timeAxis().length(), 12.0, 1.0, 15});
  roll.setNotes(lowNotes);
  const QImage picture = roll.grab().toImage();
  const QRect plot = roll.plotArea();
  for (int y = plot.bottom() + 2; y < picture.height() - 2; ++y)
    for (int x = plot.left() + 2; x < plot.right() - 2; ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // The ruler holds its own colour and grey text, nothing of the red channel.
      ASSERT_LT(pixel.saturation(), 60) << x << "," << y;
    }
}

TEST_F(StudioWorkTest, TheSplittersAreKeptAndTheWindowIsUsableAt800By600) {
  window_->resize(800, 600);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  for (QWidget* part : std::initializer_list<QWidget*>{
           &window_->spectrogram(), &window_->pianoRoll(), &window_->editor(),
           control<QLineEdit>("tempo"), control<QComboBox>("chip")}) {
    const QRect inWindow(part->mapTo(window_.get(), QPoint(0, 0)), part->size());
    EXPECT_TRUE(window_->rect().contains(inWindow)) << part->objectName().toStdString();
    EXPECT_GE(part->height(), 20) << part->objectName().toStdString();
  }
  EXPECT_GE(window_->pianoRoll().plotArea().width(), 250);
  EXPECT_GE(window_->pianoRoll().plotArea().height(), 60);

  auto* split = control<QSplitter>("rightSplit");
  split->setSizes({320, 230});
  const QList<int> sizes = split->sizes();
  window_->close();
  window_.reset();
  StudioWindow again(files_, *store_);
  again.resize(800, 600);
  again.show();
  EXPECT_EQ(again.findChild<QSplitter*>(QStringLiteral("rightSplit"))->sizes(), sizes);
}

}  // namespace
}  // namespace studio::ui
