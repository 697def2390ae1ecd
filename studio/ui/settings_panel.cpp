/*
 * Builds two groups of controls, one for analysis and one for generation, and turns their edits
 * into analysisChanged and generationChanged. quiet_ is set while the panel writes its own
 * controls, so those writes do not count as edits. Typing in the four text fields takes effect
 * after a pause, on Enter or on leaving the field. Each generation edit runs followRules and then
 * checkGeneration, which shows a refusal under the field at fault and holds back generationChanged
 * while one stands.
 */
#include "studio/ui/settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "studio/ui/window_texts.h"

namespace studio::ui {
namespace {

// The analysis units offered, in parts of a second; each item's data is the number, so 30 shows as
// "1/30 s".
constexpr int kUnits[] = {15, 20, 30, 60};

// StudioSettings holds its texts as std::string, which fromStdString reads as UTF-8.
QString utf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
  // build makes the widgets, setSettings fills them with defaults, and only then are the signals
  // connected, so the defaults raise no change.
  build();
  setSettings(StudioSettings{});
  connectChanges();
}

void SettingsPanel::build() {
  auto* column = new QVBoxLayout(this);
  // Room for the longest refusal text on two lines, in either language.
  setMinimumWidth(fontMetrics().averageCharWidth() * 46);

  auto* analysis = new QGroupBox(tr("Analysis"), this);
  analysis->setObjectName(QStringLiteral("analysis"));
  auto* analysisForm = new QFormLayout(analysis);
  unit_ = new QComboBox(analysis);
  unit_->setObjectName(QStringLiteral("unit"));
  // Item data holds the unit itself, which settings and setSettings reach through currentData and
  // findData.
  for (int unit : kUnits) unit_->addItem(tr("1/%1 s").arg(unit), unit);
  analysisForm->addRow(tr("Sounding &unit"), unit_);
  stagger_ = new QCheckBox(tr("&Stagger the voices"), analysis);
  stagger_->setObjectName(QStringLiteral("stagger"));
  analysisForm->addRow(stagger_);
  optimise_ = new QCheckBox(tr("&Optimise (four passes)"), analysis);
  optimise_->setObjectName(QStringLiteral("optimise"));
  analysisForm->addRow(optimise_);
  column->addWidget(analysis);

  auto* generation = new QGroupBox(tr("Generation"), this);
  generation->setObjectName(QStringLiteral("generation"));
  auto* form = new QFormLayout(generation);
  tempo_ = addField(*form, tr("&Tempo"), tempoRefusal_);
  tempo_->setObjectName(QStringLiteral("tempo"));
  fineTempo_ = addField(*form, tr("F&ine tempo"), fineTempoRefusal_);
  fineTempo_->setObjectName(QStringLiteral("fineTempo"));
  fineTempo_->setPlaceholderText(tr("none (e.g. 120500)"));
  fineTempo_->setToolTip(
      tr("The exact tempo in thousandths of a beat per minute, "
         "within 5,000 of the tempo times 1,000"));
  volume_ = addField(*form, tr("Vo&lume (%)"), volumeRefusal_);
  volume_->setObjectName(QStringLiteral("volume"));
  compensation_ = addField(*form, tr("&Compensation"), compensationRefusal_);
  compensation_->setObjectName(QStringLiteral("compensation"));
  compensation_->setToolTip(tr("Ticks of a 192-tick whole note, 0 to 191"));
  chip_ = new QComboBox(generation);
  chip_->setObjectName(QStringLiteral("chip"));
  chip_->addItem(QStringLiteral("PSG"), static_cast<int>(Chip::psg));
  chip_->addItem(QStringLiteral("SCC"), static_cast<int>(Chip::scc));
  chip_->addItem(QStringLiteral("FM"), static_cast<int>(Chip::fm));
  form->addRow(tr("Sound c&hip"), chip_);
  channels_ = new QComboBox(generation);
  channels_->setObjectName(QStringLiteral("channels"));
  for (int count = 3; count <= 5; ++count) channels_->addItem(QString::number(count), count);
  form->addRow(tr("Cha&nnels"), channels_);
  detune_ = new QCheckBox(tr("&Detune"), generation);
  detune_->setObjectName(QStringLiteral("detune"));
  form->addRow(detune_);
  pitchSort_ = new QCheckBox(tr("Pitch so&rt"), generation);
  pitchSort_->setObjectName(QStringLiteral("pitchSort"));
  form->addRow(pitchSort_);
  imitate_ = new QCheckBox(tr("I&mitate the sound"), generation);
  imitate_->setObjectName(QStringLiteral("imitate"));
  imitate_->setToolTip(
      tr("Choose the chip's notes, volumes and sounds by listening to the chip, for the sound "
         "closest to the recording, in place of a note for each analysed voice"));
  form->addRow(imitate_);
  column->addWidget(generation);
  column->addStretch(1);

  typingPause_ = new QTimer(this);
  typingPause_->setSingleShot(true);
  // Restarted by each keystroke, so a typed value is taken once typing stops for kTypingPauseMs.
  typingPause_->setInterval(kTypingPauseMs);
}

// A field with its refusal under it, empty and hidden until a value is refused.
QLineEdit* SettingsPanel::addField(QFormLayout& form, const QString& label, QLabel*& refusal) {
  // The field and its refusal share one cell, so the form gives them one row under one label.
  auto* cell = new QWidget(form.parentWidget());
  auto* stack = new QVBoxLayout(cell);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(2);
  auto* field = new QLineEdit(cell);
  refusal = new QLabel(cell);
  refusal->setWordWrap(true);
  refusal->setStyleSheet(QStringLiteral("color: #b00020;"));
  refusal->hide();
  stack->addWidget(field);
  stack->addWidget(refusal);
  form.addRow(label, cell);
  // The form made a label for the row; making the field its buddy lets the label's & mnemonic
  // focus the field.
  if (auto* buddy = qobject_cast<QLabel*>(form.labelForField(cell))) buddy->setBuddy(field);
  return field;
}

void SettingsPanel::connectChanges() {
  const auto analysis = [this] { analysisEdited(); };
  const auto generation = [this] { generationEdited(); };
  const auto typed = [this] {
    // Only typing starts the pause; the edit reaches generationEdited when the timer fires.
    if (!quiet_) typingPause_->start();
  };
  connect(unit_, &QComboBox::currentIndexChanged, this, analysis);
  connect(stagger_, &QCheckBox::toggled, this, analysis);
  connect(optimise_, &QCheckBox::toggled, this, analysis);
  for (QLineEdit* field : {tempo_, fineTempo_, volume_, compensation_})
    connect(field, &QLineEdit::textEdited, this, typed);
  // Enter or leaving the field needs no pause.
  for (QLineEdit* field : {tempo_, fineTempo_, volume_, compensation_})
    connect(field, &QLineEdit::editingFinished, this, [this] {
      // Enter or leaving the field with a pause pending takes the edit at once; with no pause
      // pending, the edit was already taken or there was none.
      if (typingPause_->isActive()) {
        typingPause_->stop();
        generationEdited();
      }
    });
  connect(typingPause_, &QTimer::timeout, this, generation);
  connect(chip_, &QComboBox::currentIndexChanged, this, generation);
  connect(channels_, &QComboBox::currentIndexChanged, this, generation);
  connect(detune_, &QCheckBox::toggled, this, generation);
  connect(pitchSort_, &QCheckBox::toggled, this, generation);
  connect(imitate_, &QCheckBox::toggled, this, generation);
}

StudioSettings SettingsPanel::settings() const {
  StudioSettings s;
  s.unit = unit_->currentData().toInt();
  s.stagger = stagger_->isChecked();
  s.optimise = optimise_->isChecked();
  s.tempoText = tempo_->text().toStdString();
  s.fineTempoText = fineTempo_->text().toStdString();
  s.volumeText = volume_->text().toStdString();
  s.compensationText = compensation_->text().toStdString();
  // The chip's item data is the enum value stored in build.
  s.chip = static_cast<Chip>(chip_->currentData().toInt());
  s.channels = channels_->currentData().toInt();
  s.detune = detune_->isChecked();
  s.pitchSort = pitchSort_->isChecked();
  s.imitate = imitate_->isChecked();
  return s;
}

void SettingsPanel::setSettings(const StudioSettings& s) {
  quiet_ = true;
  // A value not in the list makes findData return −1, so the first item is chosen: a unit of 45
  // selects 1/15 s.
  unit_->setCurrentIndex(std::max(0, unit_->findData(s.unit)));
  stagger_->setChecked(s.stagger);
  optimise_->setChecked(s.optimise);
  tempo_->setText(utf8(s.tempoText));
  fineTempo_->setText(utf8(s.fineTempoText));
  volume_->setText(utf8(s.volumeText));
  compensation_->setText(utf8(s.compensationText));
  chip_->setCurrentIndex(std::max(0, chip_->findData(static_cast<int>(s.chip))));
  channels_->setCurrentIndex(std::max(0, channels_->findData(s.channels)));
  detune_->setChecked(s.detune);
  pitchSort_->setChecked(s.pitchSort);
  // Enabled before followRules, so that followRules takes the checked value given here as the
  // wanted one.
  pitchSort_->setEnabled(true);
  imitate_->setChecked(s.imitate);
  followRules();
  // Runs while quiet, so refusals of the loaded settings show without anything being emitted.
  checkGeneration();
  quiet_ = false;
}

void SettingsPanel::analysisEdited() {
  // Writes made by setSettings or followRules are not edits.
  if (quiet_) return;
  followRules();
  emit analysisChanged();
}

void SettingsPanel::generationEdited() {
  if (quiet_) return;
  followRules();
  checkGeneration();
  // Nothing is emitted while a field is refused; its label shows why.
  if (refusal_.field == Field::none) emit generationChanged();
}

// What the generator would refuse cannot be chosen: pitch sort on a staggered
// track, and other than three channels on the PSG.
void SettingsPanel::followRules() {
  // Saves and restores quiet_, since this runs both from setSettings, already quiet, and from
  // edits.
  const bool wasQuiet = quiet_;
  // Without this, its own changes to the pitch sort and channel boxes would come back through
  // their signals as new edits.
  quiet_ = true;
  const StudioSettings s = settings();
  const bool sortAllowed = pitchSortAllowed(s);
  // The choice comes back when the combination allows it again.
  if (pitchSort_->isEnabled()) pitchSortWanted_ = s.pitchSort;
  // While the box is disabled, pitchSortWanted_ keeps the person's last choice, so a combination
  // that allows pitch sort again brings it back checked.
  pitchSort_->setChecked(sortAllowed && pitchSortWanted_);
  pitchSort_->setEnabled(sortAllowed);
  pitchSort_->setToolTip(sortAllowed ? tr("Reorder the voices frame by frame so that each "
                                          "channel follows one voice")
                                     : tr("Pitch sort needs voices that start together: turn "
                                          "off Stagger, or analyse at 1/60 s"));
  const bool psg = s.chip == Chip::psg;
  // On the PSG the count is set to three and the box locked.
  if (psg) channels_->setCurrentIndex(channels_->findData(3));
  channels_->setEnabled(!psg);
  channels_->setToolTip(psg ? tr("The PSG always has three channels") : QString());
  quiet_ = wasQuiet;
}

void SettingsPanel::checkGeneration() {
  // studio::checkGeneration names one refused field or none; each of the four labels shows text
  // only when it belongs to that field.
  refusal_ = studio::checkGeneration(settings());
  const std::pair<Field, QLabel*> labels[] = {{Field::tempo, tempoRefusal_},
                                              {Field::fineTempo, fineTempoRefusal_},
                                              {Field::volume, volumeRefusal_},
                                              {Field::compensation, compensationRefusal_}};
  for (const auto& [field, label] : labels) {
    const bool refused = refusal_.field == field;
    label->setText(refused ? WindowTexts::refusal(refusal_, settings()) : QString());
    label->setVisible(refused);
  }
}

}  // namespace studio::ui
