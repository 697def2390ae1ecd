/*
 * Reads and writes StudioSettings in a QSettings store, each field under its own key prefixed with
 * "settings/". loadSettings starts from a default-constructed StudioSettings and uses its fields
 * as the fallback for every missing key. The unit, chip and channels are also checked against
 * fixed lists, so a stored value outside them gives the default as well. saveSettings writes the
 * same keys, texts as QString and the chip as its integer.
 */
#include "studio/ui/settings_store.h"

#include <QSettings>

namespace studio::ui {
namespace {

QString key(const char* name) {
  return QStringLiteral("settings/") + QLatin1String(name);
}

// A missing key yields the fallback, round-tripped through QString.
std::string text(QSettings& store, const char* name, const std::string& fallback) {
  return store.value(key(name), QString::fromStdString(fallback)).toString().toStdString();
}

// Returns `value` only when it equals one entry of `allowed`, else `fallback`; a stored unit of 25
// against {15, 20, 30, 60} gives the default unit.
int oneOf(int value, std::initializer_list<int> allowed, int fallback) {
  for (int a : allowed)
    if (a == value) return value;
  return fallback;
}

}  // namespace

StudioSettings loadSettings(QSettings& store) {
  const StudioSettings d;
  StudioSettings s;
  // A stored value that cannot convert makes toInt return 0, which is in no list here, so it too
  // falls back.
  s.unit = oneOf(store.value(key("unit"), d.unit).toInt(), {15, 20, 30, 60}, d.unit);
  s.stagger = store.value(key("stagger"), d.stagger).toBool();
  s.optimise = store.value(key("optimise"), d.optimise).toBool();
  s.tempoText = text(store, "tempo", d.tempoText);
  s.fineTempoText = text(store, "fineTempo", d.fineTempoText);
  s.volumeText = text(store, "volume", d.volumeText);
  s.compensationText = text(store, "compensation", d.compensationText);
  // The integer is checked against the three enumerators before the cast, so no Chip outside them
  // is ever built.
  s.chip = static_cast<Chip>(
      oneOf(store.value(key("chip"), static_cast<int>(d.chip)).toInt(),
            {static_cast<int>(Chip::psg), static_cast<int>(Chip::scc), static_cast<int>(Chip::fm)},
            static_cast<int>(d.chip)));
  s.channels = oneOf(store.value(key("channels"), d.channels).toInt(), {3, 4, 5}, d.channels);
  s.detune = store.value(key("detune"), d.detune).toBool();
  s.pitchSort = store.value(key("pitchSort"), d.pitchSort).toBool();
  s.imitate = store.value(key("imitate"), d.imitate).toBool();
  return s;
}

void saveSettings(QSettings& store, const StudioSettings& s) {
  store.setValue(key("unit"), s.unit);
  store.setValue(key("stagger"), s.stagger);
  store.setValue(key("optimise"), s.optimise);
  store.setValue(key("tempo"), QString::fromStdString(s.tempoText));
  store.setValue(key("fineTempo"), QString::fromStdString(s.fineTempoText));
  store.setValue(key("volume"), QString::fromStdString(s.volumeText));
  store.setValue(key("compensation"), QString::fromStdString(s.compensationText));
  store.setValue(key("chip"), static_cast<int>(s.chip));
  store.setValue(key("channels"), s.channels);
  store.setValue(key("detune"), s.detune);
  store.setValue(key("pitchSort"), s.pitchSort);
  store.setValue(key("imitate"), s.imitate);
}

}  // namespace studio::ui
