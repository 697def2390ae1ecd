/*
 * Checks how remainingTimeText cuts seconds to whole numbers, and checks a ProgressDialog's
 * placement, layout, key handling and the ways it closes. Each fixture test shows an owner widget
 * at a fixed spot and creates the dialog over it. The dialog is held through a QPointer, which
 * turns null once Qt deletes it, so tests can see it free itself. A QSignalSpy on closedByUser
 * tells a close the user made apart from dismiss().
 */
#include "analyser/ui/progress_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "desktop/dialog_units.h"
#include "layout_checks.h"

namespace analyser::ui {
namespace {

// Builds the expected label around the given digits, so each case only has to state the number.
QString remaining(const char* digits) {
  return QString::fromUtf8("残り時間約") + QString::fromUtf8(digits) + QString::fromUtf8("秒");
}

// The cases cover values just under each whole second, a value beyond int range, a negative value,
// NaN and infinity; all of them show 0 except the positive finite ones.
TEST(RemainingTimeText, ShowsTheWholeSecondsCutTowardZero) {
  const struct {
    double seconds;
    const char* shown;
  } cases[] = {
      {0.0, "0"},
      {0.999999, "0"},
      {1.0, "1"},
      {1.999999, "1"},
      {59.5, "59"},
      {1e12 + 0.5, "1000000000000"},  // beyond any int
      {-0.5, "0"},                    // never "-0"
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(remainingTimeText(c.seconds), remaining(c.shown)) << c.seconds;
  }
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.resize(400, 300);
    owner_.move(50, 70);
    owner_.show();
    // No delete follows. The dialog is parented to owner_, and the closing test relies on it
    // deleting itself.
    progress_ = new ProgressDialog(owner_);
  }

  QPushButton* cancelButton() const {
    return progress_->findChild<QPushButton*>(QStringLiteral("1001"));
  }
  QLabel* remainingLabel() const { return progress_->findChild<QLabel*>(); }

  QWidget owner_;
  // A QPointer, so a dialog removed by deferred delete reads as null instead of dangling.
  QPointer<ProgressDialog> progress_;
};

TEST_F(ProgressDialogTest, OpensShownAtTheOwnersClientCornerWithItsLayout) {
  EXPECT_TRUE(progress_->isVisible());
  EXPECT_FALSE(progress_->isModal());
  EXPECT_EQ(progress_->windowTitle(), QStringLiteral("Dialog"));
  EXPECT_EQ(progress_->parentWidget(), &owner_);
  // frameGeometry includes the title bar, so the whole window, not only its client area, starts at
  // the owner's client corner.
  EXPECT_EQ(progress_->frameGeometry().topLeft(), owner_.mapToGlobal(QPoint(0, 0)));

  const dialog_kit::DialogUnits units(dialog_kit::progressDialogFont());
  EXPECT_EQ(progress_->size(), units.size(186, 60));
  ASSERT_NE(cancelButton(), nullptr);
  EXPECT_EQ(cancelButton()->text(), QString::fromUtf8("キャンセル"));
  EXPECT_EQ(cancelButton()->geometry(), units.rect({129, 33, 50, 20}));
  ASSERT_NE(remainingLabel(), nullptr);
  EXPECT_EQ(remainingLabel()->pos(), units.rect({7, 7, 150, 12}).topLeft());
  EXPECT_TRUE(remainingLabel()->text().isEmpty());

  // 3.7 seconds shows as 3: cut, not rounded.
  progress_->showRemaining(3.7);
  EXPECT_EQ(remainingLabel()->text(), remaining("3"));
  EXPECT_TRUE(testing_support::clippedTexts(*progress_).isEmpty());
  EXPECT_TRUE(testing_support::glyphsMissingFromFont(*progress_).isEmpty());
}

TEST_F(ProgressDialogTest, EnterAndEscapeDoNothing) {
  const QSignalSpy closed(progress_.data(), &ProgressDialog::closedByUser);
  cancelButton()->setFocus();
  // Each key goes both to the focused button and to the dialog itself, and neither route may close
  // it or emit the signal.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(cancelButton(), key);
    QTest::keyClick(progress_.data(), key);
  }
  EXPECT_TRUE(progress_->isVisible());
  EXPECT_EQ(closed.count(), 0);
}

TEST_F(ProgressDialogTest, ClosingItselfIsReportedOnceAndFreesTheWindow) {
  for (bool byButton : {true, false}) {
    // SetUp runs again for each round, creating a fresh dialog over the same owner once the
    // previous one is gone.
    SetUp();
    const QSignalSpy closed(progress_.data(), &ProgressDialog::closedByUser);
    if (byButton) {
      QTest::mouseClick(cancelButton(), Qt::LeftButton);
    } else {
      progress_->close();  // the close box
    }
    EXPECT_FALSE(progress_->isVisible());
    EXPECT_EQ(closed.count(), 1);
    // Deletion is deferred, so posted DeferredDelete events are flushed before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(progress_.isNull());
  }
}

TEST_F(ProgressDialogTest, DismissedByTheJobItClosesWithoutReport) {
  const QSignalSpy closed(progress_.data(), &ProgressDialog::closedByUser);
  // dismiss() hides the dialog without emitting closedByUser.
  progress_->dismiss();
  EXPECT_FALSE(progress_->isVisible());
  EXPECT_EQ(closed.count(), 0);
}

}  // namespace
}  // namespace analyser::ui
