#pragma once
// The studio's main window: one sound, its analysis, its MML text and the
// chip preview, seen on one time axis and heard, with every setting of both
// programs in one panel. It stays thin: the analysis, the generator, the
// preview, the pictures and the file writing are the tools' own.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "player/mixer.h"
#include "studio/analysis_runner.h"
#include "studio/generation.h"
#include "studio/latest_task.h"
#include "studio/playback.h"
#include "studio/preview_render.h"
#include "studio/sound_loading.h"
#include "studio/studio_settings.h"
#include "studio/time_axis.h"
#include "studio/work_folder.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSettings;
class QToolButton;

namespace dialog_kit {
class FileChooser;
}

namespace studio::ui {

class ChannelSwitches;
class PianoRollView;
class SettingsPanel;
class SpectrogramView;

class StudioWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // `store` keeps the window, the settings and the recent files between runs.
  StudioWindow(dialog_kit::FileChooser& files, QSettings& store, QWidget* parent = nullptr);
  ~StudioWindow() override;

  // Opens a sound: it is read (off the window's thread), then analysed.
  void openFile(const QString& path);
  // Ctrl+S: the MML text beside the sound, under the tools' name.
  bool save();
  // Writes the MML text to `path`.
  bool saveTo(const QString& path);
  enum class Export { track, previewWave, stems, vgm, spectrogram, pianoRoll };
  bool exportFile(Export what);

  SettingsPanel& settingsPanel() { return *panel_; }
  ChannelSwitches& channelSwitches() { return *switches_; }
  PianoRollView& pianoRoll() { return *pianoRoll_; }
  SpectrogramView& spectrogram() { return *spectrogram_; }
  const QString& soundPath() const { return soundPath_; }
  bool analysing() const { return runner_.running(); }
  // The MML text of the last generation, empty before the first.
  const std::string& mml() const { return generation_.mml; }
  int generationCount() const { return generationCount_; }
  // The whole preview of the current MML text, or null while it renders.
  const Preview* preview() const;
  QString statusText() const;
  QStringList recentFiles() const { return recent_; }
  Playback& playback() { return playback_; }
  // Makes `mml` the text heard, laid out at the panel's tempo and
  // compensation: from the cursor at once (what plays goes on until then,
  // and crossfades to it), whole for the exports and mute once rendered.
  // False, with the reader's message in the status bar, when the text is
  // refused; the last good sound plays on.
  bool previewText(const std::string& mml);
  const TimeAxis& timeAxis() const { return axis_; }

 signals:
  void analysisEnded(bool ok);
  void generated();
  // The whole preview of the newest MML text is ready and plays.
  void previewReady();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildViews();
  void buildMenus();
  void buildPlayMenu();
  void buildStatusBar();
  void connectParts();
  void chooseFile();
  void chooseSavePlace();
  void soundLoaded(LoadedSound sound);
  void startAnalysis();
  void analysisProgressed(double shareDone, double remainingSeconds);
  void analysisFinished(const QString& message, bool ok);
  void regenerate();
  void renderPreview();
  void renderTimeline(player::Timeline timeline);
  void previewRendered(quint64 id, std::shared_ptr<const Preview> preview);
  void applyMix();
  void cursorMoved(double seconds);
  void showStatus(const QString& text);
  void rememberRecent(const QString& path);
  void rebuildRecentMenu();
  void restoreState();
  void keepState();
  void updateActions();
  void playbackFailed(const QString& message);
  std::string mmlPath() const;

  dialog_kit::FileChooser& files_;
  QSettings& store_;
  SettingsPanel* panel_ = nullptr;
  SpectrogramView* spectrogram_ = nullptr;
  PianoRollView* pianoRoll_ = nullptr;
  ChannelSwitches* switches_ = nullptr;
  QPlainTextEdit* mmlView_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* readOut_ = nullptr;
  QLabel* playState_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QToolButton* cancel_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QList<QAction*> exportActions_;
  QAction* cancelAction_ = nullptr;
  QAction* playAction_ = nullptr;
  QAction* abAction_ = nullptr;

  WorkFolder work_;
  TimeAxis axis_;
  AnalysisRunner runner_;
  LatestTask loader_;
  PreviewRenderer renderer_;
  Playback playback_;
  QString soundPath_;
  quint64 openings_ = 0;  // tells a sound's late results from the next one's
  std::shared_ptr<const std::string> waveBytes_;
  StudioSettings analysed_;  // the settings the kept track was analysed with
  bool trackReady_ = false;
  Generation generation_;
  int generationCount_ = 0;
  std::shared_ptr<const Preview> preview_;
  quint64 previewWanted_ = 0;  // the id of the newest preview asked for
  quint64 previewHeld_ = 0;    // the id of preview_
  QStringList recent_;
};

}  // namespace studio::ui
