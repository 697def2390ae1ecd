/*
 * Builds and shows the message box behind MessagePresenter: buildMessageBox sets it up, and
 * present runs it modally, returning only when the user closes it.
 */
#include "desktop/message_presenter.h"

#include <QMessageBox>

namespace dialog_kit {

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* owner, const QString& caption,
                                             const QString& text, bool exclamation) {
  auto box = std::make_unique<QMessageBox>(owner);
  box->setWindowTitle(caption);
  box->setText(text);
  // Plain text, so angle brackets or entities in a message show as typed.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
  box->setStandardButtons(QMessageBox::Ok);
  return box;
}

void MessageBoxPresenter::present(QWidget* owner, const QString& caption, const QString& text,
                                  bool exclamation) {
  buildMessageBox(owner, caption, text, exclamation)->exec();
}

}  // namespace dialog_kit
