#pragma once
// The studio's settings in QSettings, under "settings/". A missing or
// unreadable value falls back to the first start's.

#include "studio/studio_settings.h"

class QSettings;

namespace studio::ui {

StudioSettings loadSettings(QSettings& store);
void saveSettings(QSettings& store, const StudioSettings& settings);

}  // namespace studio::ui
