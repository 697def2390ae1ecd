/*
 * Drives a GeneratorDialog on screen through its widgets, which it finds by object names that are
 * decimal control ids. It checks the layout in dialog units, the defaults, keyboard handling, the
 * radio groups and the browse and convert actions. The fixture builds the dialog over a
 * RecordingPresenter and a ScriptedChooser. Every message the dialog would show therefore lands in
 * messages_, every file request lands in files_.requests, and files_.answer is what the chooser
 * returns. Conversion tests write a small track into a temporary folder with the track format's
 * record and trailer writers, then look for the text file beside it and the one message recorded.
 */
#include "generator/ui/generator_dialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <vector>

#include "desktop/dialog_units.h"
#include "layout_checks.h"
#include "support/temp_dir.h"
#include "track/track_format.h"
#include "window_fakes.h"

namespace generator::ui {
namespace {

using testing_support::Message;

QString utf8(const char* text) {
  return QString::fromUtf8(text);
}

class GeneratorDialogTest : public ::testing::Test {
 protected:
  // The dialog is shown before each test so that focus, visibility and mapped geometry are real;
  // the Escape and close tests depend on it starting visible.
  void SetUp() override { dialog_.show(); }

  // Looks a control up by its id used as object name. A miss is recorded as a non-fatal failure
  // naming the id, and the null is still returned so the caller can ASSERT on it.
  template <typename Control>
  Control* control(int id) const {
    auto* found = dialog_.findChild<Control*>(QString::number(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
  }
  QLineEdit* field(int id) const { return control<QLineEdit>(id); }
  QPushButton* button(int id) const { return control<QPushButton>(id); }
  QRadioButton* radio(int id) const { return control<QRadioButton>(id); }

  // A track of `frames` frames at 1/15 s, unstaggered, holding a 440 Hz tone.
  std::string writeTrack(const std::string& name, int frames) const {
    // The buffer is sized to exactly frames records, each frame gets the same pair in slot 0, and
    // the trailer call is given frames as its position.
    std::vector<unsigned char> records(track::kRecordBytes * static_cast<std::size_t>(frames));
    for (int m = 0; m < frames; ++m) {
      track::writePair(records.data(), static_cast<std::size_t>(m), 0, {1000000, 4400});
    }
    track::writeTrailer(records.data(), static_cast<std::size_t>(frames), {1, 15});
    // The file lands in the fixture's temporary folder, so the convert test can find the output
    // beside it by name.
    const std::string file = folder_.file(name);
    testing_support::writeBytes(file, records);
    return file;
  }

  // Message checks compare the whole list, so this also asserts that exactly one message was
  // shown, with the dialog's fixed caption.
  std::vector<Message> onlyMessage(const char* text, bool exclamation) const {
    return {{QStringLiteral("Scorvane"), utf8(text), exclamation}};
  }

  testing_support::TempDir folder_;
  testing_support::RecordingPresenter messages_;
  testing_support::ScriptedChooser files_;
  // Declared after the presenter and chooser it is given, so both are constructed before the
  // dialog and destroyed after it.
  GeneratorDialog dialog_{messages_, files_};
};

TEST_F(GeneratorDialogTest, LaysOutEveryControlInDialogUnits) {
  // DialogUnits turns template units into pixels for the dialog font, so these expectations hold
  // at any font size.
  const dialog_kit::DialogUnits units(dialog_kit::mainDialogFont());
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Scorvane 2"));
  EXPECT_EQ(dialog_.size(), units.size(281, 215));
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());

  // Each entry is a control id, its button text (empty for line edits) and its rectangle in dialog
  // units.
  const struct {
    int id;
    const char* text;
    QRect units;
  } controls[] = {
      {1000, "", {20, 25, 170, 20}},        {1001, "参照", {220, 25, 40, 20}},
      {1002, "変換", {20, 155, 40, 35}},    {1003, "終了", {220, 155, 40, 35}},
      {1004, "", {90, 65, 40, 20}},         {1005, "無し", {165, 80, 30, 10}},
      {1006, "有り", {165, 95, 30, 10}},    {1007, "PSG", {95, 147, 30, 10}},
      {1008, "SCC", {95, 163, 30, 10}},     {1009, "FM", {95, 179, 30, 10}},
      {1010, "３", {165, 147, 30, 10}},     {1011, "４", {165, 163, 30, 10}},
      {1012, "５", {165, 179, 30, 10}},     {1013, "1/15秒", {221, 76, 35, 10}},
      {1014, "1/20秒", {221, 90, 35, 10}},  {1015, "1/30秒", {221, 104, 35, 10}},
      {1016, "1/60秒", {221, 118, 35, 10}}, {1017, "", {20, 65, 39, 20}},
      {1018, "", {20, 105, 40, 20}},        {1019, "する", {95, 100, 30, 10}},
      {1020, "しない", {95, 115, 30, 10}},
  };
  for (const auto& c : controls) {
    QWidget* widget = control<QWidget>(c.id);
    ASSERT_NE(widget, nullptr);
    const QRect expected = units.rect(c.units);
    // Position is mapped to the dialog rather than read from the parent, because many controls sit
    // inside group boxes.
    EXPECT_EQ(widget->mapTo(&dialog_, QPoint(0, 0)), expected.topLeft()) << c.id;
    EXPECT_EQ(widget->height(), expected.height()) << c.id;
    // Width may grow but not shrink, so a wider font cannot clip the text; height must match
    // exactly.
    EXPECT_GE(widget->width(), expected.width()) << c.id;
    // Only buttons carry text; the line edits have empty entries and skip this check.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), utf8(c.text)) << c.id;
    }
  }

  QStringList labels;
  // The comparison is between lists, so the order in which findChildren yields the labels counts
  // too.
  for (const QLabel* label : dialog_.findChildren<QLabel*>()) labels << label->text();
  EXPECT_EQ(labels, (QStringList{utf8("DATファイル"), QStringLiteral("TEMPO"), utf8("音量(%)"),
                                 utf8("発音補整")}));
  QStringList groups;
  // Each group is summarised as its title, a colon and its number of radio buttons, which pins
  // both the caption and the grouping.
  for (const QGroupBox* group : dialog_.findChildren<QGroupBox*>()) {
    groups << group->title() + QLatin1Char(':') +
                  QString::number(group->findChildren<QRadioButton*>().size());
  }
  EXPECT_EQ(groups, (QStringList{utf8("デチューン:2"), utf8("音源:3"), utf8("チャンネル数:3"),
                                 utf8("発音単位:4"), utf8("音程ソート:2")}));
}

TEST_F(GeneratorDialogTest, EveryTextIsWholeAndNothingOverlaps) {
  // Each helper returns the offending widgets, so an empty list passes and a failure prints their
  // names.
  EXPECT_EQ(testing_support::clippedTexts(dialog_), QStringList());
  EXPECT_EQ(testing_support::glyphsMissingFromFont(dialog_), QStringList());
  EXPECT_EQ(testing_support::overlappingControls(dialog_), QStringList());
}

TEST_F(GeneratorDialogTest, StartsWithTheDefaults) {
  EXPECT_TRUE(field(1000)->text().isEmpty());
  EXPECT_EQ(field(1004)->text(), QStringLiteral("120"));
  EXPECT_EQ(field(1017)->text(), QStringLiteral("100"));
  EXPECT_EQ(field(1018)->text(), QStringLiteral("0"));
  // The two loops cover all 14 radio ids of the table: exactly one checked per group, five groups
  // in all.
  for (int id : {1005, 1009, 1012, 1013, 1019}) EXPECT_TRUE(radio(id)->isChecked()) << id;
  for (int id : {1006, 1007, 1008, 1010, 1011, 1014, 1015, 1016, 1020}) {
    EXPECT_FALSE(radio(id)->isChecked()) << id;
  }
  EXPECT_EQ(dialog_.focusWidget(), field(1000));
  // The icon must yield a pixmap of the full requested side, so an image smaller than 48 pixels
  // would fail.
  for (int side : {16, 32, 48}) {
    EXPECT_EQ(dialog_.windowIcon().pixmap(side).size(), QSize(side, side)) << side;
  }
}

TEST_F(GeneratorDialogTest, TabVisitsTheFieldsAndButtonsInTemplateOrder) {
  // Key presses only move focus inside the active window, so the test waits for activation before
  // tabbing.
  QApplication::setActiveWindow(&dialog_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  field(1000)->setFocus();
  QStringList visited;
  // Eight presses starting from 1000 visit seven stops and wrap back to 1000. This shows that the
  // radio buttons are left out of the tab chain and that the order loops.
  for (int i = 0; i < 8; ++i) {
    visited << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited,
            (QStringList{QStringLiteral("1000"), QStringLiteral("1001"), QStringLiteral("1002"),
                         QStringLiteral("1003"), QStringLiteral("1004"), QStringLiteral("1017"),
                         QStringLiteral("1018"), QStringLiteral("1000")}));
}

TEST_F(GeneratorDialogTest, RadioButtonsSelectWithinTheirOwnGroup) {
  // One click in each of the five groups; the checks that follow show that each click unchecked
  // only its own group's default.
  for (int id : {1006, 1007, 1010, 1016, 1020}) radio(id)->click();
  for (int id : {1006, 1007, 1010, 1016, 1020}) EXPECT_TRUE(radio(id)->isChecked()) << id;
  for (int id : {1005, 1008, 1009, 1011, 1012, 1013, 1014, 1015, 1019}) {
    EXPECT_FALSE(radio(id)->isChecked()) << id;
  }

  // controls() reads the radios back as values: 1006 turns detune on, 1007 gives PSG, 1010 gives 3
  // channels, 1016 gives unit 60 and 1020 turns pitch sort off.
  const GenerationControls controls = dialog_.controls();
  EXPECT_TRUE(controls.detune);
  EXPECT_EQ(controls.chip, track::Chip::psg);
  EXPECT_EQ(controls.channels, 3);
  EXPECT_EQ(controls.unit, 60);
  EXPECT_FALSE(controls.pitchSort);
}

TEST_F(GeneratorDialogTest, EnterPressesTheFocusedButtonOrClosesThroughOk) {
  // Each case focuses a control, presses Return on it and says whether the dialog should still be
  // open afterwards.
  const struct {
    int focus;
    bool staysOpen;
  } cases[] = {{1000, false}, {1004, false}, {1009, false},
               {1003, false}, {1001, true},  {1002, true}};
  for (const auto& c : cases) {
    // The result is reset to Rejected and the dialog reshown each round, so Accepted can only come
    // from that round's key press.
    dialog_.setResult(QDialog::Rejected);
    dialog_.show();
    control<QWidget>(c.focus)->setFocus();
    QTest::keyClick(control<QWidget>(c.focus), Qt::Key_Return);
    EXPECT_EQ(dialog_.isVisible(), c.staysOpen) << c.focus;
    if (!c.staysOpen) {
      EXPECT_EQ(dialog_.result(), QDialog::Accepted) << c.focus;
    }
  }
  // 参照 browsed, and 変換 ran a conversion, which found no track path.
  EXPECT_EQ(files_.requests.size(), 1u);
  // The empty path field makes the convert press report just this exclamation, and the equality
  // also shows that no other case raised a message.
  EXPECT_EQ(messages_.messages, onlyMessage("ＤＡＴファイルを指定して下さい", true));
}

TEST_F(GeneratorDialogTest, EscapeAndTheCloseBoxCloseThroughCancel) {
  dialog_.setResult(QDialog::Accepted);
  // Escape in a line edit reaches the dialog and rejects it, replacing the Accepted set just
  // before.
  QTest::keyClick(field(1004), Qt::Key_Escape);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);

  dialog_.show();
  dialog_.setResult(QDialog::Accepted);
  // close() is what the close box does; it must reject as well and show no message.
  dialog_.close();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(GeneratorDialogTest, ExitClosesThroughOk) {
  button(GeneratorDialog::kExitButton)->click();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

TEST_F(GeneratorDialogTest, BrowseReplacesThePathOnlyWhenAFileIsChosen) {
  // A cancelled choice (nullopt) must leave typed text alone, while a chosen path replaces it
  // verbatim, spaces and non-ASCII characters included.
  field(1000)->setText(QStringLiteral("typed.dat"));
  files_.answer = std::nullopt;
  button(GeneratorDialog::kBrowseButton)->click();
  EXPECT_EQ(field(1000)->text(), QStringLiteral("typed.dat"));

  files_.answer = QString::fromUtf8("/home/user/曲/take 1.dat");
  button(GeneratorDialog::kBrowseButton)->click();
  EXPECT_EQ(field(1000)->text(), *files_.answer);

  ASSERT_EQ(files_.requests.size(), 2u);
  // The request carries the filter label, the glob pattern and the default suffix without its dot.
  EXPECT_EQ(files_.requests[0].filterLabel, utf8("DAT File  （ *.dat ）"));
  EXPECT_EQ(files_.requests[0].pattern, QStringLiteral("*.dat"));
  EXPECT_EQ(files_.requests[0].defaultSuffix, QStringLiteral("dat"));
}

TEST_F(GeneratorDialogTest, ConvertsTheTrackBesideItAndKeepsTheSettings) {
  // 16 frames at 1/15 s give a little over a second of tone.
  const std::string track = writeTrack("tone.dat", 16);
  field(1000)->setText(QString::fromStdString(track));
  radio(1007)->click();  // PSG, with five channels still selected
  button(GeneratorDialog::kConvertButton)->click();

  EXPECT_EQ(messages_.messages, onlyMessage("終了しました", false));
  // The output goes beside the track, under the same name with .txt in place of .dat.
  const std::string text = folder_.file("tone.txt");
  EXPECT_EQ(dialog_.generator().lastOutputPath(), text);
  ASSERT_TRUE(std::filesystem::exists(text));
  // After a successful convert the path and both radio choices are unchanged, and the dialog stays
  // open for another run.
  EXPECT_EQ(field(1000)->text(), QString::fromStdString(track));
  EXPECT_TRUE(radio(1007)->isChecked());
  EXPECT_TRUE(radio(1012)->isChecked());
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(GeneratorDialogTest, ReportsASettingsCheckWithAnExclamationAndKeepsTheFields) {
  field(1000)->setText(QString::fromStdString(writeTrack("tone.dat", 16)));
  // 74 is one below the 75 the message states; the conversion stops before writing, so no text
  // file appears.
  field(1004)->setText(QStringLiteral("74"));
  button(GeneratorDialog::kConvertButton)->click();
  EXPECT_EQ(messages_.messages, onlyMessage("テンポを75-320までに指定して下さい", true));
  EXPECT_EQ(field(1004)->text(), QStringLiteral("74"));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("tone.txt")));
}

TEST_F(GeneratorDialogTest, ReportsAnUnreadableTrackWithoutIcon) {
  // A path in the temporary folder that was never written; this failure is reported without the
  // exclamation flag.
  field(1000)->setText(QString::fromStdString(folder_.file("missing.dat")));
  button(GeneratorDialog::kConvertButton)->click();
  EXPECT_EQ(messages_.messages, onlyMessage("ファイルが見つかりません", false));
}

}  // namespace
}  // namespace generator::ui
