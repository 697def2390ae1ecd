/*
 * A small dialog owned by the main window and placed at its top-left corner. It is shown as soon
 * as it is built and deletes itself when closed. It tells a close by the program (dismiss) from a
 * close by the user (the cancel button or the close box) and emits closedByUser only for the
 * user's close, and at most once.
 */
#include "analyser/ui/progress_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "analyser/messages.h"
#include "desktop/dialog_builder.h"

namespace analyser::ui {

QString remainingTimeText(double remainingSeconds) {
  // Cut and printed as a double: an estimate gone wild must not overflow an
  // integer, and a value under one second never shows as "-0".
  double whole = std::trunc(remainingSeconds);
  // Infinity, NaN, zero and -0 (from values between -1 and 0) all print as 0. 42.7 prints as 42.
  if (!std::isfinite(whole) || whole == 0.0) whole = 0.0;
  return QString::fromUtf8(kRemainingPrefix) + QString::number(whole, 'f', 0) +
         QString::fromUtf8(kSecondsSuffix);
}

ProgressDialog::ProgressDialog(QWidget& owner) : QDialog(&owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Dialog"));
  setFont(dialog_kit::progressDialogFont());

  const dialog_kit::DialogUnits units(font());
  dialog_kit::DialogBuilder build(*this, units, {186, 60});
  remaining_ = build.label(QString(), {7, 7, 150, 12});
  QPushButton* cancel =
      build.button(kCancelButton, QString::fromUtf8("キャンセル"), {129, 33, 50, 20});
  // Cancel goes through close, so it takes the same path as the close box.
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);

  move(owner.mapToGlobal(QPoint(0, 0)));
  show();
}

void ProgressDialog::showRemaining(double remainingSeconds) {
  remaining_->setText(remainingTimeText(remainingSeconds));
}

void ProgressDialog::dismiss() {
  // Set before close, so that closeEvent treats this close as the program's.
  dismissed_ = true;
  close();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    // Escape is swallowed here too, so it never closes the dialog the way QDialog would.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  // The flag makes sure the signal is emitted only once, and never after dismiss.
  if (!dismissed_) {
    dismissed_ = true;
    emit closedByUser();
  }
}

}  // namespace analyser::ui
