// From the sound to what is heard: the analysis, the generation of the MML
// text and the rendering of its preview, each started when its settings change.
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>
#include <algorithm>

#include "generator/settings.h"
#include "studio/ui/channel_switches.h"
#include "studio/ui/piano_roll_view.h"
#include "studio/ui/settings_panel.h"
#include "studio/ui/spectrogram_view.h"
#include "studio/ui/studio_window.h"
#include "studio/ui/utf8_text.h"
#include "view/piano_roll_notes.h"
#include "view/voice_tracks.h"

namespace studio::ui {
namespace {

// What is rendered at once after a change while the whole preview renders.
constexpr double kQuickSeconds = 2.0;

}  // namespace

void StudioWindow::startAnalysis() {
  if (!waveBytes_) return;
  if (!work_.valid()) {
    progress_->hide();
    showStatus(
        tr("Cannot analyse: no work folder could be made in %1 (set TMPDIR to a writable folder)")
            .arg(fromUtf8(work_.parent())));
    emit analysisEnded(false);
    return;
  }
  trackReady_ = false;
  analysed_ = panel_->settings();
  progress_->setValue(0);
  progress_->setFormat(tr("Analysing"));
  progress_->show();
  cancel_->show();
  showStatus(tr("Analysing %1").arg(QFileInfo(soundPath_).fileName()));
  runner_.start(analysisControls(analysed_, toUtf8(soundPath_)), {waveBytes_, work_.trackPath()});
  updateActions();
}

void StudioWindow::analysisProgressed(double shareDone, double remainingSeconds) {
  progress_->setValue(static_cast<int>(shareDone * 1000));
  progress_->setFormat(tr("%1 s left").arg(static_cast<long long>(remainingSeconds)));
}

void StudioWindow::analysisFinished(const QString& message, bool ok) {
  // The stopped analysis of the sound before, while the next one is read.
  if (!waveBytes_) return;
  progress_->hide();
  cancel_->hide();
  trackReady_ = ok;
  if (ok) {
    view::VoiceTracks voices;
    if (view::readVoiceTracks(work_.trackPath(), voices).empty())
      spectrogram_->setVoices(std::move(voices));
    regenerate();
  } else {
    // The job's own message: a bad file, or "中止しました" after a cancel.
    showStatus(message);
  }
  updateActions();
  emit analysisEnded(ok);
}

void StudioWindow::regenerate() {
  if (!trackReady_ || panel_->refusal().field != Field::none) return;
  Generation next = generateMml(panel_->settings(), work_.trackPath(), analysed_.unit);
  if (!next.ok) {
    showStatus(fromUtf8(next.message));
    return;
  }
  generation_ = std::move(next);
  ++generationCount_;
  mmlView_->setPlainText(QString::fromLatin1(generation_.mml));
  const view::PianoRollNotes notes = view::collectNotes(generation_.played);
  pianoRoll_->setNotes(notes);
  switches_->setChannels(
      std::string(notes.letters.begin(), notes.letters.begin() + notes.channels));
  showStatus(tr("MML text ready; Ctrl+S saves it as %1").arg(fromUtf8(mmlPath())));
  renderPreview();
  updateActions();
  emit generated();
}

// The text is laid out at once; while the whole preview renders on the
// worker, a stretch from the cursor plays, so that the change is heard now.
void StudioWindow::renderPreview() {
  const StudioSettings settings = panel_->settings();
  player::Timeline timeline;
  const std::string problem =
      layOutPreview(generation_.mml, generator::readLeadingNumber(settings.tempoText),
                    generator::readLeadingNumber(settings.compensationText), timeline);
  if (!problem.empty()) {
    showStatus(fromUtf8(problem));
    return;
  }
  const quint64 id = ++previewWanted_;
  if (playback_.playing() && playback_.current() == Playback::Which::preview) {
    const double at = playback_.position();
    std::vector<std::int16_t> quick(static_cast<std::size_t>(timeline.sixtieths) *
                                    player::kSamplesPerSixtieth);
    const std::vector<std::int16_t> stretch = renderStretch(timeline, at, kQuickSeconds);
    const std::size_t from =
        std::min(quick.size(),
                 static_cast<std::size_t>(std::llround(at * 60)) * player::kSamplesPerSixtieth);
    std::copy_n(stretch.begin(), std::min(stretch.size(), quick.size() - from),
                quick.begin() + static_cast<std::ptrdiff_t>(from));
    playback_.setSound(Playback::Which::preview, std::move(quick), 1);
  }
  renderer_.start([this, id, timeline = std::move(timeline)]() mutable -> LatestTask::Finish {
    auto preview = std::make_shared<Preview>();
    preview->rendering = studio::renderPreview(timeline);
    preview->timeline = std::move(timeline);
    return [this, id, preview] { previewRendered(id, preview); };
  });
}

void StudioWindow::previewRendered(quint64 id, std::shared_ptr<const Preview> preview) {
  if (id != previewWanted_) return;
  preview_ = std::move(preview);
  previewHeld_ = id;
  applyMix();
  updateActions();
  emit previewReady();
}

// Mute and solo: the stems of the heard channels, mixed without rendering again.
void StudioWindow::applyMix() {
  const player::ChannelSet audible = switches_->audible();
  pianoRoll_->setAudible(audible);
  if (const Preview* whole = preview())
    playback_.setSound(Playback::Which::preview, mixAudible(whole->rendering, audible), 1);
  updateActions();
}

void StudioWindow::cursorMoved(double seconds) {
  if (playback_.playing()) {
    const double before = axis_.start();
    axis_.follow(seconds);
    if (axis_.start() != before) spectrogram_->refresh();
  }
  spectrogram_->setCursorTime(seconds);
  pianoRoll_->setCursorTime(seconds);
}

}  // namespace studio::ui
