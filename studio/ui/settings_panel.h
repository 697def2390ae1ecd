#pragma once
// The studio's settings, grouped as analysis and generation. A value the
// generator refuses gets a message with the range right under the field, and the panel
// reports only changes the generator accepts; pitch sort cannot be chosen
// where the generator would refuse it.

#include <QWidget>

#include "studio/studio_settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTimer;

namespace studio::ui {

class SettingsPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPanel(QWidget* parent = nullptr);

  StudioSettings settings() const;
  // Shows `settings` without reporting a change.
  void setSettings(const StudioSettings& settings);
  // The refusal shown now; Field::none when every value is accepted.
  Refusal refusal() const { return refusal_; }

  // Typing waits this long for the next key before it counts as a change.
  static constexpr int kTypingPauseMs = 120;

 signals:
  // An analysis setting changed: the sound must be analysed again.
  void analysisChanged();
  // A generation setting changed, and the generator accepts every value.
  void generationChanged();

 private:
  void build();
  QLineEdit* addField(QFormLayout& form, const QString& label, QLabel*& refusal);
  void connectChanges();
  void analysisEdited();
  void generationEdited();
  void checkGeneration();
  void followRules();

  QComboBox* unit_ = nullptr;
  QCheckBox* stagger_ = nullptr;
  QCheckBox* optimise_ = nullptr;
  QLineEdit* tempo_ = nullptr;
  QLineEdit* fineTempo_ = nullptr;
  QLineEdit* volume_ = nullptr;
  QLineEdit* compensation_ = nullptr;
  QLabel* tempoRefusal_ = nullptr;
  QLabel* fineTempoRefusal_ = nullptr;
  QLabel* volumeRefusal_ = nullptr;
  QLabel* compensationRefusal_ = nullptr;
  QComboBox* chip_ = nullptr;
  QComboBox* channels_ = nullptr;
  QCheckBox* detune_ = nullptr;
  QCheckBox* pitchSort_ = nullptr;
  QCheckBox* imitate_ = nullptr;
  QTimer* typingPause_ = nullptr;
  Refusal refusal_;
  bool pitchSortWanted_ = true;
  bool quiet_ = false;  // set while setSettings fills the controls
};

}  // namespace studio::ui
