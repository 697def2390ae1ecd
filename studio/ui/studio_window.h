#pragma once
// The studio's main window: one sound, its analysis, its MML text (an editor)
// and the chip preview, seen on one time and pitch axis and heard, with every
// setting of both programs in one panel and one history of changes. It stays
// thin: the analysis, the generator, the preview, the pictures and the file
// writing are the tools' own. Its parts live in studio_window_*.cpp by concern.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "player/mixer.h"
#include "studio/analysis_runner.h"
#include "studio/generation.h"
#include "studio/latest_task.h"
#include "studio/mml_text.h"
#include "studio/pitch_axis.h"
#include "studio/playback.h"
#include "studio/preview_render.h"
#include "studio/sound_loading.h"
#include "studio/studio_settings.h"
#include "studio/time_axis.h"
#include "studio/work_folder.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSettings;
class QSplitter;
class QTimer;
class QToolButton;
class QUndoStack;

namespace dialog_kit {
class FileChooser;
}

namespace studio::ui {

class ChannelSwitches;
class LongSoundBar;
class MmlEditor;
class PianoRollView;
class SettingsPanel;
class SpectrogramView;
class TransportBar;

class StudioWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // `store` keeps the window, the settings and the recent files between runs.
  StudioWindow(dialog_kit::FileChooser& files, QSettings& store, QWidget* parent = nullptr);
  ~StudioWindow() override;

  // Opens a sound: it is read (off the window's thread), then analysed. A
  // sound longer than the analysis takes opens at ten minutes of it, from
  // `startSeconds`, with a notice that lets the start be changed. An MML text
  // (.txt) opens in the editor and plays at the panel's tempo and
  // compensation. A file that cannot be opened leaves the work as it was.
  void openFile(const QString& path, double startSeconds = 0);
  // Ctrl+S: the MML text where it was opened from, or beside the sound under
  // the tools' name. Refused while a field holds a refused value.
  bool save();
  // Writes the MML text to `path`.
  bool saveTo(const QString& path);
  enum class Export { track, previewWave, stems, vgm, spectrogram, pianoRoll };
  bool exportFile(Export what);

  // What the person answers when an edit that is not saved would be lost:
  // on closing, opening another file, or a setting that replaces the text.
  enum class Answer { save, discard, cancel };
  using Asker = std::function<Answer(const QString& question)>;
  // Tests answer without a dialog.
  void setAsker(Asker asker) { asker_ = std::move(asker); }

  SettingsPanel& settingsPanel() { return *panel_; }
  MmlEditor& editor() { return *mmlView_; }
  QUndoStack& history() { return *history_; }
  ChannelSwitches& channelSwitches() { return *switches_; }
  PianoRollView& pianoRoll() { return *pianoRoll_; }
  SpectrogramView& spectrogram() { return *spectrogram_; }
  const QString& soundPath() const { return soundPath_; }
  bool analysing() const { return runner_.running(); }
  // The MML text as the editor holds it (generated or edited), empty before the first.
  const std::string& mml() const { return text_; }
  // The text holds an edit that is not saved.
  bool modified() const;
  // The settings of what is shown and heard: the kept track's analysis and
  // the text's generation.
  const StudioSettings& resultSettings() const { return result_; }
  const QString& textPath() const { return textPath_; }
  int generationCount() const { return generationCount_; }
  // The whole preview of the current MML text, or null while it renders.
  const Preview* preview() const;
  QString statusText() const;
  QStringList recentFiles() const { return recent_; }
  Playback& playback() { return playback_; }
  const TimeAxis& timeAxis() const { return axis_; }

 signals:
  void analysisEnded(bool ok);
  // A file was opened, or did not open (`ok` false, the work unchanged).
  void opened(bool ok);
  // The sound beside an opened MML text was read (`ok`), or could not be.
  void originalLoaded(bool ok);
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
  void buildEditMenu();
  void buildPlayMenu();
  void buildHelpMenu();
  void buildStatusBar();
  void connectParts();
  void chooseFile();
  void chooseSavePlace();
  void readSound(const QString& path, bool besideText, double startSeconds = 0);
  void soundLoaded(const QString& path, LoadedSound sound, bool besideText);
  void showOriginal(const QString& path, LoadedSound sound);
  static QString soundBesideText(const QString& textPath);
  void openText(const QString& path);
  void startWork(const QString& path);
  void startAnalysis();
  void cancelAnalysis();
  bool adoptTrack();
  void settingsEdited();
  // For the history: the panel, the analysis and the text as `settings`
  // make them, with `edit` put back over the generated text.
  friend class SettingsChange;
  friend class TextEdit;
  void applySettings(const StudioSettings& settings, const std::optional<std::string>& edit);
  void applyText(const std::string& bytes, bool shown = false);
  bool mayReplaceEdit();
  void textEdited();
  void layOutText();
  void showText(const std::string& bytes);
  void lineChosen(int line);
  void analysisProgressed(double shareDone, double remainingSeconds);
  void analysisFinished(const QString& message, analyser::JobOutcome outcome);
  void regenerate();
  void renderPreview(player::Timeline timeline);
  void previewRendered(quint64 id, std::shared_ptr<const Preview> preview);
  void updateTitle();
  void showShortcuts();
  void showGuide();
  void showAbout();
  void showHelpText(const QString& name, const QString& title, const QString& html);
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
  LongSoundBar* longSound_ = nullptr;
  MmlEditor* mmlView_ = nullptr;
  QSplitter* mainSplit_ = nullptr;
  QSplitter* rightSplit_ = nullptr;
  QUndoStack* history_ = nullptr;
  QTimer* editPause_ = nullptr;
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
  TransportBar* transport_ = nullptr;
  QAction* playAction_ = nullptr;
  QAction* abAction_ = nullptr;

  WorkFolder work_;
  TimeAxis axis_;
  PitchAxis pitch_;
  AnalysisRunner runner_;
  LatestTask loader_;
  PreviewRenderer renderer_;
  Playback playback_;
  QString soundPath_;
  quint64 openings_ = 0;  // tells a sound's late results from the next one's
  std::shared_ptr<const std::string> waveBytes_;
  // The analysis part: what the kept track was analysed with; the generation
  // part: what the text was generated with. The panel returns to it when an
  // analysis is cancelled or fails.
  StudioSettings result_;
  StudioSettings pending_;   // the settings of the analysis that runs
  StudioSettings settled_;   // the panel's settings as the history last saw them
  bool cancelling_ = false;  // Esc was pressed during the running analysis
  bool trackReady_ = false;
  Generation generation_;
  std::string text_;      // the text's bytes: generated, opened or edited
  QString textPath_;      // the file the text was opened from; empty for a generated text
  bool crlf_ = true;      // the text's lines end in CR LF, as the generator writes them
  MmlLayout layout_;      // the last text that read and laid out well
  std::string baseline_;  // the text as generated, opened or last saved
  std::optional<std::string> restoreText_;  // an edit the next generation puts back
  Asker asker_;
  int generationCount_ = 0;
  std::shared_ptr<const Preview> preview_;
  quint64 previewWanted_ = 0;  // the id of the newest preview asked for
  quint64 previewHeld_ = 0;    // the id of preview_
  QStringList recent_;
};

}  // namespace studio::ui
