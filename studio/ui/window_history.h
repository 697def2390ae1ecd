#pragma once
// The steps Edit ▸ Undo and Redo go through: a change of the settings, and an
// edit of the MML text. Each holds the states on both sides, whole, so that
// going back never depends on what happened in between.

#include <QUndoCommand>
#include <optional>
#include <string>

#include "studio/studio_settings.h"

namespace studio::ui {

class StudioWindow;

class SettingsChange final : public QUndoCommand {
 public:
  // `replacedEdit` is the edited text the change replaces, put back by undo.
  SettingsChange(StudioWindow& window, const StudioSettings& before, const StudioSettings& after,
                 std::optional<std::string> replacedEdit);
  void undo() override;
  void redo() override;

 private:
  StudioWindow& window_;
  StudioSettings before_, after_;
  std::optional<std::string> replacedEdit_;
};

class TextEdit final : public QUndoCommand {
 public:
  // The edit is already in the editor when it is recorded.
  TextEdit(StudioWindow& window, std::string before, std::string after);
  void undo() override;
  void redo() override;

 private:
  StudioWindow& window_;
  std::string before_, after_;
  bool done_ = true;
};

}  // namespace studio::ui
