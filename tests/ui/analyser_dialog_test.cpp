/*
 * Drives AnalyserDialog offscreen, with recording fakes for messages and file choosing and a
 * SteppingClock. The tests check the fixed layout in dialog units, the tab order, the radio groups
 * and the key handling. They also check the convert paths: success with one message and a .dat
 * file beside the WAV, refusal of a path not ending in .wav, and stopping a running job by Exit,
 * by closing the window or by the progress window's cancel button. Actions during a job run from a
 * zero-delay timer queued before Convert is clicked. That timer fires only when the job lets
 * events through at a progress step, so the whole job runs inside the click.
 */
#include "analyser/ui/analyser_dialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <functional>

#include "analyser/ui/progress_dialog.h"
#include "desktop/dialog_units.h"
#include "layout_checks.h"
#include "support/temp_dir.h"
#include "support/wave_builder.h"
#include "window_fakes.h"

namespace analyser::ui {
namespace {

using testing_support::Message;

// Every reading lies 150 ms after the one before, so each progress step of a
// job lets events through, however fast the estimations run.
class SteppingClock final : public Clock {
 public:
  // The counter ticks 1,000,000 times per second and each reading adds 1,000, so every counter
  // reading comes 1 ms after the one before.
  std::int64_t counterFrequency() override { return 1'000'000; }
  std::int64_t counter() override { return counter_ += 1'000; }
  // Successive calls return 150, 300, 450 and so on.
  std::int64_t milliseconds() override { return milliseconds_ += 150; }

 private:
  std::int64_t counter_ = 0;
  std::int64_t milliseconds_ = 0;
};

QString utf8(const char* text) {
  return QString::fromUtf8(text);
}

class AnalyserDialogTest : public ::testing::Test {
 protected:
  // The dialog is shown before each test, so visibility, focus and geometry checks have a mapped
  // window.
  void SetUp() override { dialog_.show(); }

  template <typename Control>
  Control* control(int id) const {
    // Controls carry their numeric id as object name. A miss is recorded with its id and null is
    // returned, which is why the layout loop asserts before using the result.
    auto* found = dialog_.findChild<Control*>(QString::number(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
  }
  QLineEdit* path() const { return control<QLineEdit>(AnalyserDialog::kPathField); }
  QPushButton* button(int id) const { return control<QPushButton>(id); }
  QRadioButton* radio(int id) const { return control<QRadioButton>(id); }

  // A mono WAV file of `seconds` of a 440 Hz tone.
  std::string writeTone(const std::string& name, double seconds) const {
    testing_support::WaveSpec tone;
    const int count = static_cast<int>(seconds * 44100);
    for (int i = 0; i < count; ++i) {
      // The amplitude is 8000 out of 32767. The step of 0.0626893 radians per sample is 2π × 440 /
      // 44,100.
      tone.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.0626893)));
    }
    const std::string file = folder_.file(name);
    testing_support::writeBytes(file, testing_support::buildWave(tone));
    return file;
  }

  // Presses 変換; `duringJob` runs from the job's first progress step.
  void convertWhile(std::function<void()> duringJob) {
    // This is queued before the click, and click does not return until the job ends. So the
    // callback runs only when the job first lets events through, and busy() confirms it runs
    // inside the job.
    QTimer::singleShot(0, &dialog_, [this, duringJob] {
      EXPECT_TRUE(dialog_.analyser().busy());
      duringJob();
    });
    button(AnalyserDialog::kConvertButton)->click();
  }

  testing_support::TempDir folder_;
  testing_support::RecordingPresenter messages_;
  testing_support::ScriptedChooser files_;
  SteppingClock clock_;
  // Declared last, the dialog is built after the presenter, chooser and clock it is given, and is
  // destroyed before them.
  AnalyserDialog dialog_{messages_, files_, clock_};
};

TEST_F(AnalyserDialogTest, LaysOutEveryControlInDialogUnits) {
  const dialog_kit::DialogUnits units(dialog_kit::mainDialogFont());
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Tonalyx"));
  // 279 by 165 dialog units, converted through the font's measures. Minimum equal to maximum means
  // the size cannot change.
  EXPECT_EQ(dialog_.size(), units.size(279, 165));
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());

  const struct {
    int id;
    const char* text;
    QRect units;
  } controls[] = {
      {1000, "", {20, 25, 180, 22}},        {1001, "参照", {220, 25, 40, 22}},
      {1002, "変換", {20, 115, 40, 30}},    {1003, "終了", {220, 115, 40, 30}},
      {1005, "1/15秒", {160, 89, 35, 10}},  {1006, "1/20秒", {160, 103, 35, 10}},
      {1007, "1/30秒", {160, 117, 35, 10}}, {1008, "1/60秒", {160, 131, 35, 10}},
      {1009, "有り", {89, 117, 35, 10}},    {1010, "無し", {89, 131, 35, 10}},
      {1011, "しない", {89, 67, 30, 10}},   {1012, "する", {89, 81, 30, 10}},
  };
  for (const auto& c : controls) {
    QWidget* widget = control<QWidget>(c.id);
    ASSERT_NE(widget, nullptr);
    const QRect expected = units.rect(c.units);
    // Position and height must match the converted rectangle exactly; the width may be larger so
    // that text fits.
    EXPECT_EQ(widget->mapTo(&dialog_, QPoint(0, 0)), expected.topLeft()) << c.id;
    EXPECT_EQ(widget->height(), expected.height()) << c.id;
    EXPECT_GE(widget->width(), expected.width()) << c.id;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), utf8(c.text)) << c.id;
    }
  }

  QStringList labels;
  for (const QLabel* label : dialog_.findChildren<QLabel*>()) labels << label->text();
  // Exactly one label exists in the whole dialog. The group titles with their radio counts are
  // compared in the order findChildren returns them.
  EXPECT_EQ(labels, QStringList{utf8("ＷＡＶＥファイル")});
  QStringList groups;
  for (const QGroupBox* group : dialog_.findChildren<QGroupBox*>()) {
    groups << group->title() + QLatin1Char(':') +
                  QString::number(group->findChildren<QRadioButton*>().size());
  }
  EXPECT_EQ(groups, (QStringList{utf8("発音単位:4"), utf8("発音ずらし:2"), utf8("最適化:2")}));
}

TEST_F(AnalyserDialogTest, EveryTextIsWholeAndNothingOverlaps) {
  // Each helper returns the offending controls, so empty lists mean no cut text, no glyph missing
  // from the font and no overlap.
  EXPECT_EQ(testing_support::clippedTexts(dialog_), QStringList());
  EXPECT_EQ(testing_support::glyphsMissingFromFont(dialog_), QStringList());
  EXPECT_EQ(testing_support::overlappingControls(dialog_), QStringList());
}

TEST_F(AnalyserDialogTest, StartsWithTheDefaults) {
  EXPECT_TRUE(path()->text().isEmpty());
  // The defaults are the first radio button of each group: 1005, 1009 and 1011.
  for (int id : {1005, 1009, 1011}) EXPECT_TRUE(radio(id)->isChecked()) << id;
  for (int id : {1006, 1007, 1008, 1010, 1012}) EXPECT_FALSE(radio(id)->isChecked()) << id;
  EXPECT_EQ(dialog_.focusWidget(), path());
  for (int side : {16, 32, 48}) {
    EXPECT_EQ(dialog_.windowIcon().pixmap(side).size(), QSize(side, side)) << side;
  }
  EXPECT_FALSE(dialog_.analyser().busy());
}

TEST_F(AnalyserDialogTest, TabVisitsTheFieldAndButtonsButNoRadioButton) {
  QApplication::setActiveWindow(&dialog_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  path()->setFocus();
  QStringList visited;
  // Five presses starting from the field come back to it: field, 1001, 1002, 1003 and the field
  // again. None of the eight radio buttons is visited.
  for (int i = 0; i < 5; ++i) {
    visited << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited,
            (QStringList{QStringLiteral("1000"), QStringLiteral("1001"), QStringLiteral("1002"),
                         QStringLiteral("1003"), QStringLiteral("1000")}));
}

TEST_F(AnalyserDialogTest, RadioButtonsSelectWithinTheirOwnGroup) {
  radio(1008)->click();
  radio(1010)->click();
  radio(1012)->click();
  for (int id : {1008, 1010, 1012}) EXPECT_TRUE(radio(id)->isChecked()) << id;
  for (int id : {1005, 1006, 1007, 1009, 1011}) EXPECT_FALSE(radio(id)->isChecked()) << id;

  const AnalysisControls controls = dialog_.controls();
  // 1008, the fourth unit choice, reads as 60. 1010 clears stagger and 1012 sets optimise.
  EXPECT_EQ(controls.unit, 60);
  EXPECT_FALSE(controls.stagger);
  EXPECT_TRUE(controls.optimise);
}

TEST_F(AnalyserDialogTest, EnterAndEscapeNeverPressAButtonNorCloseTheWindow) {
  // 1006 is included to show that the keys do not select a radio button either, which is checked
  // below.
  for (int id : {1000, 1001, 1002, 1003, 1006}) {
    QWidget* focus = control<QWidget>(id);
    focus->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(focus, key);
    }
    EXPECT_TRUE(dialog_.isVisible()) << id;
  }
  // No message and no file request show that the keys pressed neither Convert nor Browse.
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_TRUE(files_.requests.empty());
  EXPECT_FALSE(radio(1006)->isChecked());

  // The space bar still presses the focused button.
  button(AnalyserDialog::kConvertButton)->setFocus();
  QTest::keyClick(button(AnalyserDialog::kConvertButton), Qt::Key_Space);
  // Space on Convert, with no path typed, gives exactly one message.
  EXPECT_EQ(messages_.messages.size(), 1u);
}

TEST_F(AnalyserDialogTest, BrowseReplacesThePathOnlyWhenAFileIsChosen) {
  path()->setText(QStringLiteral("typed.wav"));
  // A cancelled choice (no answer) keeps what was typed.
  files_.answer = std::nullopt;
  button(AnalyserDialog::kBrowseButton)->click();
  EXPECT_EQ(path()->text(), QStringLiteral("typed.wav"));

  files_.answer = QString::fromUtf8("/home/user/録音/take 1.wav");
  button(AnalyserDialog::kBrowseButton)->click();
  EXPECT_EQ(path()->text(), *files_.answer);

  ASSERT_EQ(files_.requests.size(), 2u);
  // Two requests were made, one per click; the first one's label, pattern and suffix are checked.
  EXPECT_EQ(files_.requests[0].filterLabel, utf8("WAVE File  （ *.wav ）"));
  EXPECT_EQ(files_.requests[0].pattern, QStringLiteral("*.wav"));
  EXPECT_EQ(files_.requests[0].defaultSuffix, QStringLiteral("wav"));
}

TEST_F(AnalyserDialogTest, ConvertsTheChosenFileWithOneMessage) {
  const std::string wave = writeTone("short.wav", 0.01);
  // Two trailing blanks are added to show that the path is trimmed before use.
  path()->setText(QString::fromStdString(wave) + QStringLiteral("  "));
  radio(1008)->click();
  button(AnalyserDialog::kConvertButton)->click();

  EXPECT_EQ(messages_.messages,
            (std::vector<Message>{{QStringLiteral("Tonalyx"), utf8("終了しました"), false}}));
  const std::string track = folder_.file("short.dat");
  // The output takes the input's name with .dat, in the same folder.
  EXPECT_EQ(dialog_.analyser().lastOutputPath(), track);
  // 441 samples at 1/60 s: two frames of 64 bytes.
  EXPECT_EQ(std::filesystem::file_size(track), 128u);
  EXPECT_EQ(dialog_.progressDialog(), nullptr);
  EXPECT_FALSE(dialog_.analyser().busy());
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(AnalyserDialogTest, RefusesAPathNotEndingInWavWithAnExclamation) {
  // The .wave suffix is refused; the final true in the expected message asks for the exclamation
  // icon.
  path()->setText(QString::fromStdString(folder_.file("song.wave")));
  button(AnalyserDialog::kConvertButton)->click();
  EXPECT_EQ(messages_.messages,
            (std::vector<Message>{
                {QStringLiteral("Tonalyx"), utf8("ＷＡＶＥファイルを指定して下さい"), true}}));
}

TEST_F(AnalyserDialogTest, ShowsTheRemainingTimeAndTurnsAwayASecondConvert) {
  path()->setText(QString::fromStdString(writeTone("long.wav", 1.0)));
  radio(1008)->click();
  convertWhile([this] {
    ProgressDialog* progress = dialog_.progressDialog();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    // The progress window's outer top-left sits on the dialog's top-left in screen coordinates.
    EXPECT_EQ(progress->frameGeometry().topLeft(), dialog_.mapToGlobal(QPoint(0, 0)));
    const QString shown = progress->findChild<QLabel*>()->text();
    EXPECT_TRUE(shown.startsWith(utf8("残り時間約")) && shown.endsWith(utf8("秒")))
        << shown.toStdString();

    // A second Convert while busy is ignored without a message and keeps the same progress window.
    button(AnalyserDialog::kConvertButton)->click();
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_EQ(dialog_.progressDialog(), progress);
    EXPECT_TRUE(dialog_.analyser().busy());
    // Exit stops the job, which gives the single stop message checked after convertWhile returns.
    button(AnalyserDialog::kExitButton)->click();  // keeps the test short
  });
  EXPECT_EQ(messages_.messages,
            (std::vector<Message>{{QStringLiteral("Tonalyx"), utf8("中止しました"), false}}));
}

TEST_F(AnalyserDialogTest, ExitDuringAJobStopsItAndKeepsTheWindowOpen) {
  path()->setText(QString::fromStdString(writeTone("long.wav", 1.0)));
  radio(1008)->click();
  convertWhile([this] { button(AnalyserDialog::kExitButton)->click(); });

  EXPECT_EQ(messages_.messages,
            (std::vector<Message>{{QStringLiteral("Tonalyx"), utf8("中止しました"), false}}));
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_FALSE(dialog_.analyser().busy());
  EXPECT_EQ(dialog_.progressDialog(), nullptr);
  // A stopped job leaves no partial .dat file.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("long.dat")));

  // With no job running, Exit hides the window.
  button(AnalyserDialog::kExitButton)->click();
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(AnalyserDialogTest, ClosingDuringAJobStopsItAndThenEndsTheProgram) {
  path()->setText(QString::fromStdString(writeTone("long.wav", 1.0)));
  radio(1008)->click();
  bool stuck = false;
  // The outer timer lets convertWhile start inside exec's event loop, so close() happens during
  // the job as it would in the running program.
  QTimer::singleShot(0, &dialog_, [this] { convertWhile([this] { dialog_.close(); }); });
  // A 20-second guard: if exec has not returned by then, it ends the loop and marks the test as
  // stuck rather than hanging.
  QTimer::singleShot(20000, &dialog_, [this, &stuck] {
    stuck = true;
    dialog_.done(QDialog::Accepted);
  });
  // The window runs as the program does; its loop ends only after the job.
  dialog_.exec();

  EXPECT_FALSE(stuck);
  EXPECT_EQ(messages_.messages,
            (std::vector<Message>{{QStringLiteral("Tonalyx"), utf8("中止しました"), false}}));
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_FALSE(dialog_.analyser().busy());
  EXPECT_FALSE(std::filesystem::exists(folder_.file("long.dat")));
}

TEST_F(AnalyserDialogTest, CancelInTheProgressWindowStopsTheJob) {
  path()->setText(QString::fromStdString(writeTone("long.wav", 1.0)));
  radio(1008)->click();
  convertWhile([this] {
    ProgressDialog* progress = dialog_.progressDialog();
    ASSERT_NE(progress, nullptr);
    // The progress window's cancel button has the object name 1001, following the same numbering
    // as the main dialog.
    progress->findChild<QPushButton*>(QStringLiteral("1001"))->click();
    // The progress window is already gone as soon as cancel is clicked, before the job has
    // unwound.
    EXPECT_EQ(dialog_.progressDialog(), nullptr);
  });

  EXPECT_EQ(messages_.messages,
            (std::vector<Message>{{QStringLiteral("Tonalyx"), utf8("中止しました"), false}}));
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_FALSE(std::filesystem::exists(folder_.file("long.dat")));
}

}  // namespace
}  // namespace analyser::ui
