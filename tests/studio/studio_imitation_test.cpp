// The studio's "Imitate the sound" switch: the text it shows is the one
// tonalyx-cli --imitate writes for the same file and settings, played with
// its own SCC waveforms, and turning it off, or undoing it, gives the plain
// conversion back.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QUndoStack>
#include <cmath>

#include "imitate/imitate.h"
#include "steps/plot_step.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/settings_store.h"
#include "studio_window_fixture.h"

namespace studio::ui {
namespace {

using StudioImitationTest = StudioWindowTest;

std::string asText(const std::vector<unsigned char>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The notes the roll holds, per channel, as (start sixtieth, rounded note).
std::vector<std::pair<long, long>> notesOf(const view::PianoRollNotes& roll) {
  std::vector<std::pair<long, long>> notes;
  for (int c = 0; c < roll.channels; ++c)
    for (const view::PlayedNote& note : roll.notes[static_cast<std::size_t>(c)])
      notes.emplace_back(std::lround(note.start * 60), std::lround(note.note * 10));
  return notes;
}

TEST_F(StudioImitationTest, TheSwitchShowsTheToolsImitationAndGivesThePlainTextBack) {
  openSong();
  QSignalSpy generated(window_.get(), &StudioWindow::generated);
  control<QComboBox>("chip")->setCurrentIndex(1);  // SCC
  const std::string plain = window_->mml();
  ASSERT_FALSE(plain.empty());

  // Switched on: the imitation runs off the window's thread, then its text shows.
  generated.clear();
  QCheckBox* imitate = control<QCheckBox>("imitate");
  EXPECT_EQ(imitate->text(), QStringLiteral("I&mitate the sound"));
  imitate->click();
  EXPECT_TRUE(window_->imitating());
  ASSERT_TRUE(generated.wait(60'000)) << window_->statusText().toStdString();
  EXPECT_FALSE(window_->imitating());
  const std::string imitated = window_->mml();

  TempDir tools;
  testing_support::writeBytes(tools.file("song.wav"), chordWave());
  const auto result = runTool(TONALYX_CLI, tools,
                              {"--convert", "--mml", "--imitate", "--source", "scc", "--unit", "15",
                               "--no-detune", "song.wav"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(imitated, asText(readBytes(tools.file("song.txt"))));
  EXPECT_TRUE(loadSettings(*store_).imitate);

  // It plays with its own waveforms, and its roll holds the text's notes.
  waitForPreview();
  ASSERT_FALSE(window_->preview()->waveforms.empty());
  EXPECT_EQ(imitate::waveformFileText(window_->preview()->waveforms),
            asText(readBytes(tools.file("song.waves"))));
  view::PianoRollNotes fromText;
  ASSERT_EQ(steps::notesOfText(tools.file("song.txt"), 120, 0, fromText), "");
  EXPECT_EQ(notesOf(window_->pianoRoll().notes()), notesOf(fromText));
  ASSERT_FALSE(notesOf(fromText).empty());

  // Saved, the waveforms go beside the text.
  ASSERT_TRUE(window_->save());
  EXPECT_EQ(readBytes(dir_.file("song.txt")), readBytes(tools.file("song.txt")));
  EXPECT_EQ(readBytes(dir_.file("song.waves")), readBytes(tools.file("song.waves")));

  // Its piano roll picture is drawn from the text's notes.
  EXPECT_TRUE(window_->exportFile(StudioWindow::Export::pianoRoll))
      << window_->statusText().toStdString();
  EXPECT_FALSE(QImage(path("song.pianoroll.png")).isNull());

  // Undone, and switched off again, the plain conversion's text comes back.
  window_->history().undo();
  EXPECT_FALSE(imitate->isChecked());
  EXPECT_EQ(window_->mml(), plain);
  generated.clear();
  window_->history().redo();
  ASSERT_TRUE(generated.wait(60'000));
  EXPECT_EQ(window_->mml(), imitated);
  imitate->click();
  EXPECT_EQ(window_->mml(), plain);
  EXPECT_FALSE(loadSettings(*store_).imitate);
  waitForPreview();
  EXPECT_TRUE(window_->preview()->waveforms.empty());
}

TEST_F(StudioImitationTest, TurnedOffWhileItRunsThePlainTextStaysAndNothingLateReplacesIt) {
  openSong();
  const std::string plain = window_->mml();
  QCheckBox* imitate = control<QCheckBox>("imitate");
  imitate->click();
  ASSERT_TRUE(window_->imitating());
  imitate->click();
  EXPECT_EQ(window_->mml(), plain);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->imitating(); }, 60'000));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->mml(), plain);
  EXPECT_FALSE(imitate->isChecked());
}

TEST_F(StudioImitationTest, CancellingPutsTheSwitchBackAndKeepsThePlainText) {
  openSong();
  const std::string plain = window_->mml();
  QCheckBox* imitate = control<QCheckBox>("imitate");
  imitate->click();
  ASSERT_TRUE(window_->imitating());
  auto* cancel = window_->findChild<QAction*>(QStringLiteral("cancelAnalysis"));
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(cancel->isEnabled());
  cancel->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->imitating(); }, 60'000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return window_->statusText() == QStringLiteral("Imitation cancelled; the text shown stays");
      },
      10'000))
      << window_->statusText().toStdString();
  EXPECT_FALSE(imitate->isChecked());
  EXPECT_FALSE(loadSettings(*store_).imitate);
  EXPECT_EQ(window_->mml(), plain);
}

}  // namespace
}  // namespace studio::ui
