/*
 * Tests the desktop dialog helpers: choosing a font by installed family, converting dialog units
 * to pixels, building a message box, and setting up a file dialog from a label, a pattern and a
 * suffix.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include "desktop/dialog_units.h"
#include "desktop/file_chooser.h"
#include "desktop/message_presenter.h"

namespace dialog_kit {
namespace {

TEST(DialogFont, FallsBackToAnInstalledJapaneseGothic) {
  const QFont font = mainDialogFont();
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_EQ(progressDialogFont().pointSize(), 8);
  // Which families count as correct depends on whether the first preferred family is installed on
  // this machine.
  const QStringList expected =
      QFontDatabase::hasFamily(QStringLiteral("MS UI Gothic"))
          ? QStringList{QStringLiteral("MS UI Gothic")}
          : QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
  EXPECT_TRUE(expected.contains(font.family())) << font.family().toStdString();
  // The chosen font must have a glyph for the kanji used on the dialog's buttons.
  EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'変'));
}

TEST(DialogFont, TakesTheFirstInstalledFamilyAndKeepsTheSize) {
  const QFont font = firstInstalledFont(
      {QStringLiteral("No Such Face"), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")},
      11);
  EXPECT_EQ(font.family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(font.pointSize(), 11);
  // When no family is installed, the size is still the one asked for.
  EXPECT_EQ(firstInstalledFont({QStringLiteral("No Such Face")}, 7).pointSize(), 7);
}

TEST(DialogUnits, RoundsEachCoordinateToTheNearestPixel) {
  // With a 6-pixel average width and a 13-pixel height, x(n) is n × 6 / 4 and y(n) is n × 13 / 8,
  // rounded with halves going up.
  const DialogUnits units(6, 13);
  EXPECT_EQ(units.x(4), 6);
  EXPECT_EQ(units.y(8), 13);
  EXPECT_EQ(units.x(1), 2);  // 1.5
  EXPECT_EQ(units.x(3), 5);  // 4.5
  EXPECT_EQ(units.y(3), 5);  // 4.875
  EXPECT_EQ(units.y(5), 8);  // 8.125
  // 279 × 1.5 = 418.5 gives 419, and 165 × 13 / 8 = 268.125 gives 268.
  EXPECT_EQ(units.size(279, 165), QSize(419, 268));
  // 20 × 1.5 = 30, 25 × 13 / 8 = 40.625 gives 41, 180 × 1.5 = 270, and 22 × 13 / 8 = 35.75 gives
  // 36.
  EXPECT_EQ(units.rect({20, 25, 180, 22}), QRect(30, 41, 270, 36));
}

TEST(DialogUnits, MeasuresTheFontsLatinLetters) {
  const QFont font = mainDialogFont();
  const DialogUnits units(font);
  const QFontMetrics metrics(font);
  EXPECT_EQ(units.charHeight(), metrics.height());
  // The average of the letters, within the rounding of the dialog manager.
  const double average = metrics.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                         52.0;
  // The tolerance allows half a pixel of rounding plus one pixel spread over the 52 letters.
  EXPECT_NEAR(units.averageCharWidth(), average, 0.5 + 1.0 / 52);
}

TEST(MessageBox, HasTheCaptionOneOkButtonAndTheIconAskedFor) {
  QWidget owner;
  for (bool exclamation : {false, true}) {
    const auto box = buildMessageBox(&owner, QStringLiteral("Tonalyx"),
                                     QString::fromUtf8("終了しました"), exclamation);
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tonalyx"));
    EXPECT_EQ(box->text(), QString::fromUtf8("終了しました"));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->buttons().size(), 1);
    // Only the exclamation flag decides the icon: Warning with it, no icon without it.
    EXPECT_EQ(box->icon(), exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
  }
}

TEST(FileDialog, ListsTheLabelVerbatimAndFiltersByThePattern) {
  QFileDialog dialog;
  const QString label = QString::fromUtf8("DAT File  （ *.dat ）");
  configureFileDialog(dialog, {label, QStringLiteral("*.dat"), QStringLiteral("dat")});

  const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 1);
  EXPECT_EQ(types->itemText(0), label);  // both blanks after "File" kept
  ASSERT_EQ(dialog.nameFilters().size(), 1);
  // Only the ending is compared: the single filter must end with the pattern in parentheses.
  EXPECT_TRUE(dialog.nameFilters().first().endsWith(QStringLiteral("(*.dat)")));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("dat"));
  // The dialog is for opening one file that already exists.
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
}

}  // namespace
}  // namespace dialog_kit
