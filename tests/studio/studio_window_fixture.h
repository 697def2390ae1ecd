#pragma once
// The studio window offscreen with a short sound beside it, and the
// command-line tools at hand to say what its files must hold.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "studio/ui/studio_window.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"
#include "window_fakes.h"

namespace studio::ui {

using testing_support::readBytes;
using testing_support::runTool;
using testing_support::TempDir;

// Two seconds of a chord of three tones with a melody note changing twice.
inline std::vector<unsigned char> chordWave() {
  testing_support::WaveSpec spec;
  const double tones[] = {220.0, 277.18, 329.63};
  for (int i = 0; i < 88'200; ++i) {
    const double t = i / 44'100.0;
    const double melody = i < 29'400 ? 659.26 : i < 58'800 ? 783.99 : 880.0;
    double v = 0.3 * std::sin(6.283185307179586 * melody * t);
    for (double f : tones) v += 0.15 * std::sin(6.283185307179586 * f * t);
    spec.samples.push_back(static_cast<std::int16_t>(std::lround(v * 20'000)));
  }
  return testing_support::buildWave(spec);
}

class StudioWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<QSettings>(QString::fromStdString(dir_.file("studio.ini")),
                                         QSettings::IniFormat);
    testing_support::writeBytes(dir_.file("song.wav"), chordWave());
    window_ = std::make_unique<StudioWindow>(files_, *store_);
  }

  QString path(const std::string& name) const { return QString::fromStdString(dir_.file(name)); }

  // Opens song.wav and waits for its analysis and first generation.
  void openSong() {
    QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
    window_->openFile(path("song.wav"));
    ASSERT_TRUE(ended.wait(60'000));
    ASSERT_TRUE(ended.front().front().toBool()) << window_->statusText().toStdString();
  }

  // Waits until the whole preview of the newest MML text plays.
  void waitForPreview() {
    if (window_->preview() != nullptr) return;
    QSignalSpy ready(window_.get(), &StudioWindow::previewReady);
    ASSERT_TRUE(ready.wait(60'000));
    ASSERT_NE(window_->preview(), nullptr);
  }

  template <typename Widget>
  Widget* control(const char* name) {
    auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Replaces a field's text as a user types it, then leaves the field.
  void type(const char* field, const QString& text) {
    QLineEdit* edit = control<QLineEdit>(field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // The MML text the tools write for song.wav with these options, made in a
  // folder of their own.
  std::vector<unsigned char> toolsMml(const std::vector<std::string>& analysisOptions,
                                      const std::vector<std::string>& generationOptions) {
    TempDir tools;
    testing_support::writeBytes(tools.file("song.wav"), chordWave());
    std::vector<std::string> args = analysisOptions;
    args.push_back("song.wav");
    EXPECT_EQ(runTool(TONALYX_CLI, tools, args).exitStatus, 0);
    args = generationOptions;
    args.push_back("song.dat");
    const auto result = runTool(SCORVANE_CLI, tools, args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return readBytes(tools.file("song.txt"));
  }

  TempDir dir_;
  std::unique_ptr<QSettings> store_;
  testing_support::ScriptedChooser files_;
  std::unique_ptr<StudioWindow> window_;
};

}  // namespace studio::ui
