// The studio on the recordings people have: the open dialog offers what
// FFmpeg reads, and a sound longer than the analysis takes opens at ten
// minutes of it with a notice whose start can be changed.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "studio/ui/long_sound_bar.h"
#include "studio/ui/studio_window.h"
#include "support/made_sound.h"
#include "support/temp_dir.h"
#include "window_fakes.h"

namespace studio::ui {
namespace {

using testing_support::TempDir;

// The window holds references to the chooser and the settings store. Members are destroyed in
// reverse order, so window_ goes before files_ and store_, and dir_ outlives them all.
class StudioRecordingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<QSettings>(QString::fromStdString(dir_.file("studio.ini")),
                                         QSettings::IniFormat);
    window_ = std::make_unique<StudioWindow>(files_, *store_);
  }

  QString path(const std::string& name) const { return QString::fromStdString(dir_.file(name)); }

  // Gives 0 while no original sound is loaded yet, which lets the waits below poll it from the
  // start.
  std::size_t originalFrames() {
    const auto sound = window_->playback().sound(Playback::Which::original);
    return sound ? static_cast<std::size_t>(sound->frames()) : 0;
  }

  TempDir dir_;
  std::unique_ptr<QSettings> store_;
  testing_support::ScriptedChooser files_;
  std::unique_ptr<StudioWindow> window_;
};

TEST_F(StudioRecordingsTest, TheOpenDialogOffersAnM4aAndOpensIt) {
  // Makes a reference WAV, then encodes it with FFmpeg as AAC in an m4a container.
  ASSERT_TRUE(testing_support::makeReference(dir_, "ref.wav", 1));
  ASSERT_TRUE(
      testing_support::runIn(dir_, testing_support::ffmpeg("-i ref.wav -c:a aac talk.m4a")));
  files_.answer = path("talk.m4a");
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // Ctrl+O asks the scripted chooser, which records the request and answers with talk.m4a.
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(files_.requests.size(), 1u);
  // The request's pattern is a space-separated list of globs, and each type must be one of them.
  for (const char* type : {"*.wav", "*.flac", "*.mp3", "*.m4a", "*.mp4", "*.webm", "*.mkv"})
    EXPECT_TRUE(
        files_.requests.front().pattern.split(QLatin1Char(' ')).contains(QString::fromLatin1(type)))
        << type;
  ASSERT_TRUE(ended.wait(60'000));
  // The signal's first argument is true when the analysis succeeded.
  EXPECT_TRUE(ended.front().front().toBool()) << window_->statusText().toStdString();
  EXPECT_FALSE(window_->mml().empty());
}

TEST_F(StudioRecordingsTest, ALongSoundOpensAtTenMinutesAndFromAnotherStart) {
  // Twelve minutes (720 s) of a 300 Hz sine at 8 kHz, longer than the ten minutes the analysis
  // takes.
  ASSERT_TRUE(
      testing_support::runIn(dir_, "sox -n -r 8000 -b 16 -c 1 long.flac synth 720 sine 300"));
  window_->openFile(path("long.flac"));
  auto* bar = window_->findChild<LongSoundBar*>(QStringLiteral("longSound"));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return originalFrames() > 0; }, 60'000));
  // Only ten minutes are loaded, counted at 44,100 frames a second even though the source is 8
  // kHz.
  EXPECT_EQ(originalFrames(), 600u * 44'100u);
  EXPECT_FALSE(bar->isHidden());
  const auto* notice = bar->findChild<QLabel*>(QStringLiteral("longSoundNotice"));
  // The notice gives the whole sound's length, 12:00.000, not that of the part loaded.
  EXPECT_TRUE(notice->text().contains(QStringLiteral("12:00.000"))) << notice->text().toStdString();
  auto* start = bar->findChild<QLineEdit*>(QStringLiteral("partStart"));
  EXPECT_EQ(start->text(), QStringLiteral("0:00.000"));

  // A start outside the sound is refused beside the field.
  start->setText(QStringLiteral("13:00"));
  // 13:00 lies past the 12:00 end, so the start is refused and the refusal label is filled.
  QTest::keyClick(start, Qt::Key_Return);
  EXPECT_FALSE(bar->findChild<QLabel*>(QStringLiteral("partRefusal"))->text().isEmpty());

  // The last ten seconds: the long analysis gives way to theirs.
  start->setText(QStringLiteral("11:50"));
  QTest::keyClick(start, Qt::Key_Return);
  // A start of 11:50 leaves 10 s before the end, so the loaded original shrinks to 10 × 44,100
  // frames and a new text appears.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return originalFrames() == 10u * 44'100u && !window_->mml().empty(); }, 120'000))
      << window_->statusText().toStdString();
  // The accepted start is written back with milliseconds.
  EXPECT_EQ(start->text(), QStringLiteral("11:50.000"));
  // An accepted start clears the earlier refusal.
  EXPECT_TRUE(bar->findChild<QLabel*>(QStringLiteral("partRefusal"))->text().isEmpty());
}

}  // namespace
}  // namespace studio::ui
