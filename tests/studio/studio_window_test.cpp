// The studio window offscreen: a sound analysed off the window's thread,
// settings to regeneration, refusals beside their fields, and saved files
// compared byte for byte with what the command-line tools write.

#include "studio/ui/studio_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <memory>

#include "generator/messages.h"
#include "player/mml_reader.h"
#include "studio/preview_render.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio_window_fixture.h"
#include "support/sound_fixture.h"

namespace studio::ui {
namespace {

// The fixture builds the window over a settings file in its own temporary folder, so the panel
// shows whatever the window puts up when nothing is stored yet.
TEST_F(StudioWindowTest, FirstStartShowsTheWindowsDefaultsWithStaggerOff) {
  const StudioSettings shown = window_->settingsPanel().settings();
  // The whole value is compared with a default-built StudioSettings. The single fields below then
  // pin the defaults the other tests rely on, such as tempo "120", volume "100", FM with five
  // channels and stagger off.
  EXPECT_EQ(shown, StudioSettings{});
  EXPECT_FALSE(shown.stagger);
  EXPECT_EQ(shown.unit, 15);
  EXPECT_EQ(shown.tempoText, "120");
  EXPECT_EQ(shown.volumeText, "100");
  EXPECT_EQ(shown.compensationText, "0");
  EXPECT_EQ(shown.chip, Chip::fm);
  EXPECT_EQ(shown.channels, 5);
  EXPECT_TRUE(shown.pitchSort);
  EXPECT_FALSE(shown.detune);
}

// The window's song.txt is checked two ways, and each must match byte for byte. The first is the
// two tools run one after the other with stagger off. The second is the analysis tool alone, asked
// for MML with no other option.
TEST_F(StudioWindowTest, SavesBesideTheSoundWhatTheToolsWriteWithTheirDefaults) {
  openSong();
  ASSERT_TRUE(window_->save());
  // toolsMml gives --no-stagger to the analysis only and nothing to the generation, which matches
  // the window's default of stagger off.
  EXPECT_EQ(readBytes(dir_.file("song.txt")), toolsMml({"--no-stagger"}, {}));
  // The whole road in one command, with no option, writes the same.
  TempDir road;
  testing_support::writeBytes(road.file("song.wav"), chordWave());
  // This command has no "--no-stagger". For the next equality to hold, it must still write the
  // same song.txt that the window saved.
  ASSERT_EQ(runTool(TONALYX_CLI, road, {"--mml", "song.wav"}).exitStatus, 0);
  EXPECT_EQ(readBytes(dir_.file("song.txt")), readBytes(road.file("song.txt")));
  // The status line must name the full path of the file written beside the sound.
  EXPECT_TRUE(window_->statusText().contains(path("song.txt")))
      << window_->statusText().toStdString();

  // Export::track must leave song.dat beside the sound. It is compared with the .dat that the
  // analysis tool writes with stagger off in a separate folder.
  ASSERT_TRUE(window_->exportFile(StudioWindow::Export::track));
  TempDir tools;
  testing_support::writeBytes(tools.file("song.wav"), chordWave());
  ASSERT_EQ(runTool(TONALYX_CLI, tools, {"--no-stagger", "song.wav"}).exitStatus, 0);
  EXPECT_EQ(readBytes(dir_.file("song.dat")), readBytes(tools.file("song.dat")));
}

// The window changes the chip and the tempo, then writes each export kind and saves. The tools run
// in another folder with the matching options. Every listed file must exist in the window's folder
// and equal its counterpart.
TEST_F(StudioWindowTest, ExportsWhatTheToolsWriteForTheSameSettings) {
  openSong();
  // The tool run below mirrors this choice with "--source scc".
  control<QComboBox>("chip")->setCurrentIndex(1);  // SCC
  type("tempo", QStringLiteral("140"));
  // The preview wave and stems are exported next, so a preview must exist first. waitForPreview
  // returns at once if one does, and otherwise waits up to a minute for previewReady.
  waitForPreview();
  for (auto what :
       {StudioWindow::Export::previewWave, StudioWindow::Export::stems, StudioWindow::Export::vgm,
        StudioWindow::Export::pianoRoll, StudioWindow::Export::spectrogram})
    ASSERT_TRUE(window_->exportFile(what)) << window_->statusText().toStdString();
  ASSERT_TRUE(window_->save());

  TempDir tools;
  testing_support::writeBytes(tools.file("song.wav"), chordWave());
  // Both tools get --plot. The loop only requires that the spectrogram and piano-roll pictures
  // appear and match, whichever tool writes them.
  ASSERT_EQ(runTool(TONALYX_CLI, tools, {"--no-stagger", "--plot", "song.wav"}).exitStatus, 0);
  const auto converted = runTool(
      SCORVANE_CLI, tools,
      {"--source", "scc", "--tempo", "140", "--preview", "--stems", "--vgm", "--plot", "song.dat"});
  ASSERT_EQ(converted.exitStatus, 0) << converted.err;
  // Only the stems of channels 4 and 8 are named here, so any other stem files are neither
  // required nor compared.
  for (const char* name : {"song.txt", "song.preview.wav", "song.vgm", "song.preview.ch4.wav",
                           "song.preview.ch8.wav", "song.spectrogram.png", "song.pianoroll.png"}) {
    ASSERT_TRUE(std::filesystem::exists(dir_.file(name))) << name;
    EXPECT_EQ(readBytes(dir_.file(name)), readBytes(tools.file(name))) << name;
  }
}

TEST_F(StudioWindowTest, MuteAndSoloMixTheStemsAndShowInThePianoRoll) {
  openSong();
  waitForPreview();
  const Preview& preview = *window_->preview();
  // At least two stems are needed, so that one can be soloed and another muted.
  ASSERT_GE(preview.rendering.stems.size(), 2u);
  // kChannelLetters turns a stem's slot into the letter that channelSwitches takes. channelSlot
  // goes back from a letter to the index into the audible set.
  const char first = player::kChannelLetters[preview.rendering.stems[0].slot];
  const char second = player::kChannelLetters[preview.rendering.stems[1].slot];
  Playback& playback = window_->playback();
  // Before any switch, the preview sound has exactly as many frames as the full mix has samples.
  EXPECT_EQ(static_cast<std::size_t>(playback.sound(Playback::Which::preview)->frames()),
            preview.rendering.mix.size());

  // Solo the first channel: the preview is that stem alone, both sides.
  window_->channelSwitches().setSoloed(first, true);
  // The sound is fetched again after the switch, because the check is on what playback hands out
  // now.
  const auto solo = playback.sound(Playback::Which::preview);
  const std::vector<std::int16_t>& stem = preview.rendering.stems[0].samples;
  ASSERT_EQ(static_cast<std::size_t>(solo->frames()), stem.size());
  // Samples are compared at a stride of 997 rather than every one.
  for (std::size_t i = 0; i < stem.size(); i += 997)
    EXPECT_EQ(solo->at(static_cast<std::int64_t>(i)), stem[i]) << i;
  player::ChannelSet audible = window_->channelSwitches().audible();
  EXPECT_TRUE(audible[static_cast<std::size_t>(player::channelSlot(first))]);
  EXPECT_FALSE(audible[static_cast<std::size_t>(player::channelSlot(second))]);

  // Back to all but the muted second channel.
  window_->channelSwitches().setSoloed(first, false);
  window_->channelSwitches().setMuted(second, true);
  audible = window_->channelSwitches().audible();
  EXPECT_TRUE(audible[static_cast<std::size_t>(player::channelSlot(first))]);
  EXPECT_FALSE(audible[static_cast<std::size_t>(player::channelSlot(second))]);
  // mixAudible gives the reference mix for the current audible set. The heard preview must equal
  // it at each checked sample.
  const std::vector<std::int16_t> expected = mixAudible(preview.rendering, audible);
  const auto heard = playback.sound(Playback::Which::preview);
  for (std::size_t i = 0; i < expected.size(); i += 997)
    EXPECT_EQ(heard->at(static_cast<std::int64_t>(i)), expected[i]) << i;

  // The piano roll shows what is heard: its picture changes with the mute.
  window_->resize(1000, 700);
  window_->channelSwitches().setMuted(second, false);
  const QImage all = window_->pianoRoll().grab().toImage();
  window_->channelSwitches().setMuted(second, true);
  EXPECT_NE(window_->pianoRoll().grab().toImage(), all);
}

TEST_F(StudioWindowTest, TheABSwitchKeepsThePositionAndAClickMovesTheCursor) {
  openSong();
  waitForPreview();
  Playback& playback = window_->playback();
  // No switch has been made yet, so the preview must be the current sound.
  EXPECT_EQ(playback.current(), Playback::Which::preview) << "the preview plays first";
  window_->resize(1000, 700);
  window_->show();
  PianoRollView& roll = window_->pianoRoll();
  // A click at three quarters of the view's width, which shows the whole sound.
  QTest::mouseClick(&roll, Qt::LeftButton, {}, QPoint(roll.width() * 3 / 4, roll.height() / 2));
  const double clicked = playback.position();
  // The roll shows the whole sound, so a click at three quarters of its width should land at 0.75
  // of the time axis length. The 0.05 tolerance allows for the click falling on a whole pixel.
  EXPECT_NEAR(clicked, 0.75 * window_->timeAxis().length(), 0.05);
  auto* ab = window_->findChild<QAction*>(QStringLiteral("switchAB"));
  ASSERT_NE(ab, nullptr);
  ab->trigger();
  EXPECT_EQ(playback.current(), Playback::Which::original);
  // After the switch, the original must sit at the same position to within one sample at 44.1 kHz,
  // plus a little for rounding.
  EXPECT_NEAR(playback.position(), clicked, 1.0 / 44'100 + 1e-9);
  ab->trigger();
  EXPECT_EQ(playback.current(), Playback::Which::preview);
}

TEST_F(StudioWindowTest, AnyKindOfSoundOpensAsTheToolsConvertIt) {
  // 48 kHz stereo FLAC: read, resampled and analysed as tonalyx-cli --convert does.
  testing_support::SoundSpec spec;
  // These are libsndfile flags: a FLAC container holding 16-bit PCM.
  spec.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  spec.rate = 48'000;
  spec.channels = 2;
  spec.seconds = 1.5;
  spec.frequency = 440.0;
  ASSERT_TRUE(testing_support::writeSound(dir_.file("tone.flac"), spec));
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  window_->openFile(path("tone.flac"));
  ASSERT_TRUE(ended.wait(60'000));
  ASSERT_TRUE(ended.front().front().toBool()) << window_->statusText().toStdString();
  // At 48 kHz, 1.5 s would be 72,000 frames. The expected 66,150 is 1.5 × 44,100, so the original
  // is played after resampling to 44.1 kHz, still with both channels.
  EXPECT_EQ(window_->playback().sound(Playback::Which::original)->frames(), 66'150);
  EXPECT_EQ(window_->playback().sound(Playback::Which::original)->channels(), 2);
  ASSERT_TRUE(window_->save());
  ASSERT_TRUE(window_->exportFile(StudioWindow::Export::track));

  TempDir road;
  ASSERT_TRUE(testing_support::writeSound(road.file("tone.flac"), spec));
  // With --convert the analysis tool takes the FLAC directly. The window's .txt and .dat must both
  // match what this run writes.
  const auto result = runTool(TONALYX_CLI, road, {"--convert", "--mml", "tone.flac"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(dir_.file("tone.txt")), readBytes(road.file("tone.txt")));
  EXPECT_EQ(readBytes(dir_.file("tone.dat")), readBytes(road.file("tone.dat")));
}

TEST_F(StudioWindowTest, AGenerationSettingRegeneratesFromTheKeptAnalysis) {
  openSong();
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  // generationCount counts finished generations. The spy started just before shows whether any of
  // these changes started a new analysis.
  const int before = window_->generationCount();
  control<QComboBox>("chip")->setCurrentIndex(1);  // SCC
  control<QCheckBox>("detune")->setChecked(true);
  type("tempo", QStringLiteral("150"));
  // The tools receive this fine tempo paired with the tempo, as "150/150500".
  type("fineTempo", QStringLiteral("150500"));
  type("compensation", QStringLiteral("12"));
  // At least one each; a pause inside the typing may add one for "1" of "12".
  EXPECT_GE(window_->generationCount(), before + 5);
  // All five changes are generation settings, so the kept analysis is reused and analysisEnded
  // never fires.
  EXPECT_EQ(ended.count(), 0) << "no new analysis for a generation setting";

  ASSERT_TRUE(window_->saveTo(path("chosen.txt")));
  EXPECT_EQ(readBytes(dir_.file("chosen.txt")),
            toolsMml({"--no-stagger"}, {"--source", "scc", "--detune", "--tempo", "150/150500",
                                        "--compensation", "12"}));
}

TEST_F(StudioWindowTest, AnAnalysisSettingAnalysesAgain) {
  openSong();
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  // Index 2 is 1/30 s, which both tools receive as "--unit 30". An analysis setting starts a new
  // analysis at once, so analysing() is already true.
  control<QComboBox>("unit")->setCurrentIndex(2);  // 1/30 s
  EXPECT_TRUE(window_->analysing());
  ASSERT_TRUE(ended.wait(60'000));
  ASSERT_TRUE(ended.front().front().toBool());
  ASSERT_TRUE(window_->save());
  EXPECT_EQ(readBytes(dir_.file("song.txt")),
            toolsMml({"--no-stagger", "--unit", "30"}, {"--unit", "30"}));
}

TEST_F(StudioWindowTest, ARefusedValueShowsItsTextBesideTheFieldAndHoldsTheGeneration) {
  openSong();
  const int before = window_->generationCount();
  const std::string kept = window_->mml();
  // type replaces the text one keystroke at a time. Both "1" and "19" fall below 20, so neither
  // one regenerates.
  type("volume", QStringLiteral("19"));  // "1" and "19": both refused
  QLabel* refusal = nullptr;
  // The refusal label has no object name, so it is found by its exact text.
  for (QLabel* label : window_->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("Give a volume from 20 to 200 %")) refusal = label;
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(refusal->isVisibleTo(window_.get()));
  EXPECT_EQ(window_->generationCount(), before);
  // While the volume stays refused, even a chip change regenerates nothing, and the MML text stays
  // as it was.
  control<QComboBox>("chip")->setCurrentIndex(0);  // still refused: nothing regenerates
  EXPECT_EQ(window_->generationCount(), before);
  EXPECT_EQ(window_->mml(), kept);

  type("volume", QStringLiteral("80"));  // "8" refused, "80" accepted
  EXPECT_FALSE(refusal->isVisibleTo(window_.get()));
  // Exactly one generation follows. "8" is refused, and only "80" regenerates, taking in the PSG
  // chip chosen while the volume was refused.
  EXPECT_EQ(window_->generationCount(), before + 1);
  ASSERT_TRUE(window_->save());
  // "--source psg" is there because the chip was set to index 0 during the refusal, and that
  // choice still holds.
  EXPECT_EQ(readBytes(dir_.file("song.txt")),
            toolsMml({"--no-stagger"}, {"--volume", "80", "--source", "psg"}));
}

TEST_F(StudioWindowTest, TypingWaitsForAPauseBeforeRegenerating) {
  openSong();
  const int before = window_->generationCount();
  QLineEdit* tempo = control<QLineEdit>("tempo");
  tempo->selectAll();
  // keyClicks types without pressing Return. Right after typing the count is unchanged, because
  // the window regenerates only after a pause, and that generation is then awaited for up to 30 s.
  QTest::keyClicks(tempo, QStringLiteral("140"));  // "1", "14", "140": refused, refused, fine
  EXPECT_EQ(window_->generationCount(), before);
  QSignalSpy generated(window_.get(), &StudioWindow::generated);
  ASSERT_TRUE(generated.wait(30'000));
  EXPECT_EQ(window_->generationCount(), before + 1);
}

TEST_F(StudioWindowTest, PitchSortCannotBeChosenOnStaggeredVoices) {
  // No sound is opened, so the panel's rules hold before any analysis.
  QCheckBox* sort = control<QCheckBox>("pitchSort");
  // Turning stagger on disables pitch sort and unchecks it, and its tooltip then names Stagger.
  control<QCheckBox>("stagger")->setChecked(true);
  EXPECT_FALSE(sort->isEnabled());
  EXPECT_FALSE(sort->isChecked());
  EXPECT_TRUE(sort->toolTip().contains(QStringLiteral("Stagger")));
  // Index 3 is 1/60 s. At that unit pitch sort is enabled again and shows its earlier checked
  // state.
  control<QComboBox>("unit")->setCurrentIndex(3);  // 1/60 s: never staggered
  EXPECT_TRUE(sort->isEnabled());
  EXPECT_TRUE(sort->isChecked()) << "the choice comes back";
  control<QComboBox>("unit")->setCurrentIndex(0);
  control<QCheckBox>("stagger")->setChecked(false);
  EXPECT_TRUE(sort->isEnabled());
  EXPECT_TRUE(sort->isChecked());

  // With PSG chosen, the channels box is disabled and the channel count becomes 3.
  control<QComboBox>("chip")->setCurrentIndex(0);  // PSG
  EXPECT_FALSE(control<QComboBox>("channels")->isEnabled());
  EXPECT_EQ(window_->settingsPanel().settings().channels, 3);
}

TEST_F(StudioWindowTest, ABadFileIsSaidInTheStatusBarAndNothingIsSaved) {
  // The file has a .wav name but holds nine bytes of text.
  testing_support::writeBytes(dir_.file("text.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  window_->openFile(path("text.wav"));
  ASSERT_TRUE(ended.wait(10'000));
  EXPECT_FALSE(ended.front().front().toBool());
  // The status names the file by its base name, not by its full path.
  EXPECT_EQ(window_->statusText(),
            QStringLiteral("Cannot open text.wav: it is not a sound file that can be read, or it "
                           "is damaged"));
  EXPECT_FALSE(window_->save());
  // A failed open leaves no sound, so save refuses and no .txt appears.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("text.txt")));
}

// With no usable temporary folder the studio says so and writes nothing,
// least of all at the root of the file system.
TEST_F(StudioWindowTest, AnUnusableTemporaryFolderStopsTheAnalysisWithALine) {
  // A missing folder and a plain file are each tried in turn as TMPDIR.
  testing_support::writeBytes(dir_.file("plain-file"), {'x'});
  const std::vector<std::string> unusable{dir_.file("missing"), dir_.file("plain-file")};
  for (const std::string& tmpdir : unusable) {
    SCOPED_TRACE(tmpdir);
    // This is checked before every run, so its absence at the end shows the window wrote nothing
    // there.
    ASSERT_FALSE(std::filesystem::exists("/sound.dat"));
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray saved = qgetenv("TMPDIR");
    // TMPDIR is changed only around the constructor and is then restored or unset. The window must
    // therefore take its temporary folder when it is built.
    qputenv("TMPDIR", QByteArray::fromStdString(tmpdir));
    StudioWindow stranded(files_, *store_);
    if (had)
      qputenv("TMPDIR", saved);
    else
      qunsetenv("TMPDIR");
    QSignalSpy ended(&stranded, &StudioWindow::analysisEnded);
    stranded.openFile(path("song.wav"));
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_FALSE(ended.front().front().toBool());
    EXPECT_TRUE(stranded.statusText().contains(QString::fromStdString(tmpdir)))
        << stranded.statusText().toStdString();
    // The status must be a single line that names the unusable folder.
    EXPECT_FALSE(stranded.statusText().contains(QLatin1Char('\n')));
    EXPECT_FALSE(stranded.analysing());
    EXPECT_FALSE(stranded.save());
    EXPECT_FALSE(std::filesystem::exists("/sound.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("song.txt")));
  }
}

TEST_F(StudioWindowTest, RemembersSettingsAndRecentFilesBetweenRuns) {
  openSong();
  control<QComboBox>("chip")->setCurrentIndex(1);
  type("tempo", QStringLiteral("90"));
  control<QCheckBox>("optimise")->setChecked(true);
  window_->close();
  // Resetting destroys the window. The settings and the recent list must already be in the store
  // when the new window reads it.
  window_.reset();

  StudioWindow again(files_, *store_);
  const StudioSettings shown = again.settingsPanel().settings();
  EXPECT_EQ(shown.chip, Chip::scc);
  EXPECT_EQ(shown.tempoText, "90");
  EXPECT_TRUE(shown.optimise);
  // There is exactly one recent entry: the full path of the song opened.
  ASSERT_EQ(again.recentFiles().size(), 1);
  EXPECT_EQ(again.recentFiles().front(), path("song.wav"));
}

TEST_F(StudioWindowTest, SpacePlaysFromWhereTheFocusStartsAndAMissingOutputIsReported) {
  openSong();
  waitForPreview();
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  // The focus starts on a widget that is not a line edit, so Space reaches playback instead of
  // being typed as text.
  EXPECT_EQ(qobject_cast<QLineEdit*>(focus), nullptr) << "the focus starts in a text field";
  // The tests run without a sound server (PULSE_SERVER names none).
  QSignalSpy failed(&window_->playback(), &Playback::error);
  QTest::keyClick(focus, Qt::Key_Space);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_FALSE(window_->playback().playing());
  EXPECT_EQ(window_->statusText(), failed.front().front().toString());
}

TEST_F(StudioWindowTest, ChangesDuringAnAnalysisEndInOneAnalysisWithTheLastSettings) {
  openSong();
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  control<QComboBox>("unit")->setCurrentIndex(1);    // 1/20 s
  // Each analysis-setting change made during a run replaces the pending analysis. Only the last
  // settings, 1/30 s with optimise, may end in a result.
  control<QCheckBox>("optimise")->setChecked(true);  // stops that one, starts anew
  control<QComboBox>("unit")->setCurrentIndex(2);    // and again: 1/30 s
  ASSERT_TRUE(ended.wait(60'000));
  // Once no analysis runs or waits, no other can end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->analysing(); }, 60'000));
  // Queued signals are delivered here, so a late analysisEnded would be counted before the check.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(ended.count(), 1);
  ASSERT_TRUE(ended.front().front().toBool());
  ASSERT_TRUE(window_->save());
  EXPECT_EQ(readBytes(dir_.file("song.txt")),
            toolsMml({"--no-stagger", "--unit", "30", "--optimise"}, {"--unit", "30"}));
}

TEST_F(StudioWindowTest, CancellingStopsTheAnalysisAndSaysSoInTheInterfacesLanguage) {
  testing_support::WaveSpec spec;
  // 60 × 44,100 gives 2,646,000 samples of two sines. That is long enough for the analysis to be
  // still running when the cancel comes.
  for (int i = 0; i < 60 * 44'100; ++i)
    spec.samples.push_back(
        static_cast<std::int16_t>(8'000 * std::sin(i * 0.0627) + 5'000 * std::sin(i * 0.0181)));
  testing_support::writeBytes(dir_.file("long.wav"), testing_support::buildWave(spec));
  // A fine unit plus optimise makes the analysis take longer.
  control<QComboBox>("unit")->setCurrentIndex(3);  // 1/60 s with four passes: some seconds
  control<QCheckBox>("optimise")->setChecked(true);
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  window_->openFile(path("long.wav"));
  // The sound is read first, on a worker; then the analysis starts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->analysing(); }, 30'000));
  auto* cancel = window_->findChild<QAction*>(QStringLiteral("cancelAnalysis"));
  ASSERT_NE(cancel, nullptr);
  cancel->trigger();
  ASSERT_TRUE(ended.wait(30'000));
  EXPECT_FALSE(ended.front().front().toBool());
  // The status text is compared exactly against the English interface string.
  EXPECT_EQ(window_->statusText(), QStringLiteral("Analysis cancelled"));
  // A cancelled analysis leaves nothing to save.
  EXPECT_FALSE(window_->save());
}

TEST_F(StudioWindowTest, ASoundDroppedOnTheWindowIsOpened) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path("song.wav"))});
  // The drag carries one local file URL. The window must accept the enter event, or no drop would
  // follow.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  ASSERT_TRUE(ended.wait(60'000));
  // The dropped path becomes the window's sound once analysisEnded fires.
  EXPECT_EQ(window_->soundPath(), path("song.wav"));
}

TEST_F(StudioWindowTest, OpenMenuUsesTheFileChooser) {
  // The scripted chooser returns this path when asked. Its requests list records each time it is
  // asked.
  files_.answer = path("song.wav");
  QSignalSpy ended(window_.get(), &StudioWindow::analysisEnded);
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // Ctrl+O must ask the chooser exactly once and then open the path it gives back.
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(files_.requests.size(), 1u);
  ASSERT_TRUE(ended.wait(60'000));
  EXPECT_EQ(window_->soundPath(), path("song.wav"));
}

}  // namespace
}  // namespace studio::ui
