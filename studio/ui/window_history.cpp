/*
 * Undo commands that put the window back into whole states through StudioWindow. The settings
 * change restores its replaced edit on undo only. The text edit skips, on its first redo, what the
 * editor already holds.
 */
#include "studio/ui/window_history.h"

#include "studio/ui/studio_window.h"

namespace studio::ui {

SettingsChange::SettingsChange(StudioWindow& window, const StudioSettings& before,
                               const StudioSettings& after, std::optional<std::string> replacedEdit)
    : QUndoCommand(StudioWindow::tr("Change of the settings")),
      window_(window),
      before_(before),
      after_(after),
      replacedEdit_(std::move(replacedEdit)) {}

void SettingsChange::undo() {
  // Undo also puts back the edited text that the settings change replaced.
  window_.applySettings(before_, replacedEdit_);
}

void SettingsChange::redo() {
  // Redo passes no text, so the settings are applied alone.
  window_.applySettings(after_, std::nullopt);
}

TextEdit::TextEdit(StudioWindow& window, std::string before, std::string after)
    : QUndoCommand(StudioWindow::tr("Edit of the MML text")),
      window_(window),
      before_(std::move(before)),
      after_(std::move(after)) {}

void TextEdit::undo() {
  window_.applyText(before_);
}

void TextEdit::redo() {
  // The first time, the editor holds the edit already; only the rest follows.
  window_.applyText(after_, done_);
  // QUndoStack::push calls redo once at once, so only that call passes true; every later redo
  // passes false.
  done_ = false;
}

}  // namespace studio::ui
