// The transport over the views, offscreen: the position and length heard, a
// loop dragged in a time ruler and turned off and on with L, and the keys
// that move the cursor. (Without a sound output nothing plays here; what is
// heard is the sound tests'.)

#include <QAction>
#include <QLabel>
#include <QTest>

#include "studio/ui/piano_roll_view.h"
#include "studio/ui/transport_bar.h"
#include "studio_window_fixture.h"

namespace studio::ui {
namespace {

class TransportTest : public StudioWindowTest {
 protected:
  QString shown(const char* name) { return control<QLabel>(name)->text(); }
};

TEST_F(TransportTest, ALoopDraggedInTheTimeRulerShowsAndTurnsOnAndOffWithL) {
  openSong();
  waitForPreview();
  window_->resize(1000, 700);
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  Playback& playback = window_->playback();
  const double length = playback.length(Playback::Which::preview);
  ASSERT_GT(length, 1.0);
  EXPECT_EQ(shown("position"), QStringLiteral("0:00.00 / ") + timeText(length));

  // From a quarter to a half of the view (it shows the whole sound), in the
  // ruler under the plot.
  PianoRollView& roll = window_->pianoRoll();
  const QRect plot = roll.plotArea();
  const int y = plot.bottom() + TimelineView::kTimeRulerHeight / 2;
  const QPoint from(plot.left() + plot.width() / 4, y);
  const QPoint to(plot.left() + plot.width() / 2, y);
  QTest::mousePress(&roll, Qt::LeftButton, {}, from);
  QTest::mouseMove(&roll, to);
  QTest::mouseRelease(&roll, Qt::LeftButton, {}, to);
  const double quarter = window_->timeAxis().length() / 4;
  EXPECT_NEAR(playback.loopFrom(), quarter, 0.02);
  EXPECT_NEAR(playback.loopTo(), 2 * quarter, 0.02);
  EXPECT_TRUE(playback.looping());
  auto* loop = window_->findChild<QAction*>(QStringLiteral("loop"));
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->isChecked());
  EXPECT_EQ(shown("loopRange"),
            QStringLiteral("Loop %1 – %2")
                .arg(timeText(playback.loopFrom()), timeText(playback.loopTo())));
  // The drag did not move the cursor; Home goes to the loop's start.
  EXPECT_DOUBLE_EQ(playback.position(), 0.0);
  QTest::keyClick(&roll, Qt::Key_Home);
  EXPECT_NEAR(playback.position(), playback.loopFrom(), 1e-4);

  // L: off, the stretch kept; Home now goes to the very start, End to the end.
  QTest::keyClick(&roll, Qt::Key_L);
  EXPECT_FALSE(playback.looping());
  EXPECT_TRUE(playback.hasLoop());
  EXPECT_FALSE(loop->isChecked());
  QTest::keyClick(&roll, Qt::Key_Home);
  EXPECT_DOUBLE_EQ(playback.position(), 0.0);
  QTest::keyClick(&roll, Qt::Key_End);
  EXPECT_NEAR(playback.position(), length, 1e-4);
  EXPECT_EQ(shown("position"), timeText(length) + QStringLiteral(" / ") + timeText(length));
  QTest::keyClick(&roll, Qt::Key_L);
  EXPECT_TRUE(playback.looping());

  // A click in the ruler, not a drag, moves the cursor and keeps the loop.
  QTest::mouseClick(&roll, Qt::LeftButton, {}, to);
  EXPECT_NEAR(playback.position(), 2 * quarter, 0.02);
  EXPECT_TRUE(playback.looping());
  // Stop goes back to the loop's start.
  window_->findChild<QAction*>(QStringLiteral("stop"))->trigger();
  EXPECT_NEAR(playback.position(), playback.loopFrom(), 1e-4);
}

}  // namespace
}  // namespace studio::ui
