#pragma once
// The studio's main window: one sound, its analysis, its MML text and the
// preview, with every setting of both programs in one panel. It stays thin:
// the analysis, the generator and the file writing are the tools' own.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "studio/analysis_runner.h"
#include "studio/generation.h"
#include "studio/playback.h"
#include "studio/studio_settings.h"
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

class SettingsPanel;

class StudioWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // `store` keeps the window, the settings and the recent files between runs.
  StudioWindow(dialog_kit::FileChooser& files, QSettings& store, QWidget* parent = nullptr);
  ~StudioWindow() override;

  // Opens a sound and starts its analysis.
  void openFile(const QString& path);
  // Ctrl+S: the MML text beside the sound, under the tools' name.
  bool save();
  // Writes the MML text to `path`.
  bool saveTo(const QString& path);
  bool exportTrack();

  SettingsPanel& settingsPanel() { return *panel_; }
  const QString& soundPath() const { return soundPath_; }
  bool analysing() const { return runner_.running(); }
  // The MML text of the last generation, empty before the first.
  const std::string& mml() const { return generation_.mml; }
  int generationCount() const { return generationCount_; }
  QString statusText() const;
  QStringList recentFiles() const { return recent_; }
  Playback& playback() { return playback_; }

 signals:
  void analysisEnded(bool ok);
  void generated();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildMenus();
  void buildStatusBar();
  void chooseFile();
  void chooseSavePlace();
  void startAnalysis();
  void analysisProgressed(double shareDone, double remainingSeconds);
  void analysisFinished(const QString& message, bool ok);
  void regenerate();
  void showStatus(const QString& text);
  void rememberRecent(const QString& path);
  void rebuildRecentMenu();
  void restoreState();
  void keepState();
  void updateActions();
  void buildPlayMenu();
  void loadOriginal();
  void playbackFailed(const QString& message);

  dialog_kit::FileChooser& files_;
  QSettings& store_;
  SettingsPanel* panel_ = nullptr;
  QPlainTextEdit* mmlView_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QToolButton* cancel_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* exportTrackAction_ = nullptr;
  QAction* cancelAction_ = nullptr;
  QAction* playAction_ = nullptr;
  QAction* abAction_ = nullptr;
  QAction* rewindAction_ = nullptr;
  QLabel* playState_ = nullptr;

  WorkFolder work_;
  AnalysisRunner runner_;
  Playback playback_;
  QString soundPath_;
  StudioSettings analysed_;  // the settings the kept track was analysed with
  bool trackReady_ = false;
  Generation generation_;
  int generationCount_ = 0;
  QStringList recent_;
};

}  // namespace studio::ui
