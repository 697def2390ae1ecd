/*
 * A QPlainTextEdit with a child Margin widget that paints line numbers beside the viewport, its
 * width growing with the line count. updateMarks rebuilds the extra selections after each change
 * to the playing lines or the problem: it shades the playing lines and underlines the problem
 * character. quiet_ keeps setText from counting as an edit, so only the person's typing emits
 * edited. cursorLine_ lets lineChosen fire only when a click or a key that does not edit moves the
 * cursor to another line.
 */
#include "studio/ui/mml_editor.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

namespace studio::ui {

class MmlEditor::Margin final : public QWidget {
 public:
  // Parented to the editor; the viewport margin leaves room for it, and resizeEvent sets its
  // geometry.
  explicit Margin(MmlEditor& editor) : QWidget(&editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_.lineNumberWidth(), 0}; }

 protected:
  // All painting goes back to the editor, which knows the blocks and where they lie.
  void paintEvent(QPaintEvent* event) override { editor_.paintMargin(event); }

 private:
  MmlEditor& editor_;
};

MmlEditor::MmlEditor(QWidget* parent) : QPlainTextEdit(parent), margin_(new Margin(*this)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // More lines can need a wider margin, as when 999 lines become 1000 and the number goes from
  // three digits to four.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(lineNumberWidth(), 0, 0, 0); });
  // When the text scrolls by dy pixels the margin scrolls with it; otherwise only the repainted
  // strip of the margin is redrawn.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0)
      margin_->scroll(0, dy);
    else
      margin_->update(0, rect.y(), margin_->width(), rect.height());
  });
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!quiet_) emit edited();
  });
  setViewportMargins(lineNumberWidth(), 0, 0, 0);
}

void MmlEditor::setText(const QString& text) {
  quiet_ = true;
  // The view stays where it was when the text is a new version of the same one.
  const int scrolled = verticalScrollBar()->value();
  const int position = textCursor().position();
  setPlainText(text);
  QTextCursor cursor = textCursor();
  // characterCount includes a final paragraph separator, so one less is the last valid position; a
  // shorter new text pulls the cursor back to its end.
  cursor.setPosition(std::min(position, static_cast<int>(document()->characterCount()) - 1));
  setTextCursor(cursor);
  // Set after the cursor is placed, since setTextCursor can scroll the view to show the cursor.
  verticalScrollBar()->setValue(scrolled);
  // Recorded so that the next cursorMoved does not report this line as a chosen one.
  cursorLine_ = cursor.blockNumber() + 1;
  document()->setModified(false);
  quiet_ = false;
  // Rebuilt so that the playing and problem marks point at blocks of the new text.
  updateMarks();
}

int MmlEditor::lineNumberWidth() const {
  const int digits = QString::number(std::max(1, blockCount())).size();
  // Room for at least three digits plus 8 pixels: with 12,345 lines and 7-pixel digits, 8 + 7 × 5
  // = 43 pixels.
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
}

void MmlEditor::markProblem(int line, int column, const QString& words) {
  problemLine_ = line;
  problemColumn_ = column;
  problemWords_ = words;
  updateMarks();
  margin_->update();
}

void MmlEditor::clearProblem() {
  markProblem(0, 0, QString());
}

void MmlEditor::setPlayingLines(const std::vector<int>& lines) {
  if (lines == playing_) return;
  playing_ = lines;
  updateMarks();
  margin_->update();
  // The first line that plays stays in sight, as long as the person is not
  // working elsewhere in the text.
  if (!lines.empty() && !hasFocus()) {
    // Lines count from 1, blocks from 0.
    const QTextBlock block = document()->findBlockByNumber(lines.front() - 1);
    const int first = firstVisibleBlock().blockNumber();
    // An estimate of the lines in sight from the viewport height: 400 pixels over 16-pixel lines
    // gives 25.
    const int shown = std::max(1, viewport()->height() / std::max(1, fontMetrics().height()));
    if (block.isValid() && (block.blockNumber() < first || block.blockNumber() >= first + shown))
      verticalScrollBar()->setValue(std::max(0, block.blockNumber() - shown / 3));
  }
}

void MmlEditor::updateMarks() {
  QList<QTextEdit::ExtraSelection> marks;
  // The playing tint follows the palette's highlight, lightened to 175 percent.
  const QColor playingColour = palette().color(QPalette::Highlight).lighter(175);
  for (int line : playing_) {
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid()) continue;
    QTextEdit::ExtraSelection mark;
    mark.format.setBackground(playingColour);
    // FullWidthSelection shades the whole width of the line from a cursor that selects nothing.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.cursor = QTextCursor(block);
    marks.append(mark);
  }
  const QTextBlock block = document()->findBlockByNumber(problemLine_ - 1);
  if (problemLine_ > 0 && block.isValid()) {
    // The reader counts bytes; the line is UTF-8.
    const QByteArray bytes = block.text().toUtf8();
    // problemColumn_ counts from 1, so byte is the number of bytes before the character, clamped
    // into the line.
    const int byte = std::clamp(problemColumn_ - 1, 0, static_cast<int>(bytes.size()));
    // The character the reader stopped at; past the end of the line, the last one.
    const QString text = block.text();
    // Decoding those bytes gives the position in UTF-16 units: in "é a" at column 3, the two bytes
    // of é decode to one unit, so from is 1, the space.
    int from = std::min(static_cast<int>(QString::fromUtf8(bytes.left(byte)).size()),
                        std::max(0, static_cast<int>(text.size()) - 1));
    const int to = from + 1;
    QTextEdit::ExtraSelection mark;
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(QColor(0xd0, 0x10, 0x30));
    mark.format.setBackground(QColor(0xf6, 0xc4, 0xcc));
    mark.format.setToolTip(problemWords_);
    mark.cursor = QTextCursor(block);
    mark.cursor.setPosition(block.position() + from);
    mark.cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
    marks.append(mark);
  }
  setExtraSelections(marks);
}

// Only a move by the person counts, by click or by a key that moves without
// typing; the cursor that typing carries along leaves the play position alone.
void MmlEditor::cursorMoved() {
  const int line = textCursor().blockNumber() + 1;
  // On the same line there is nothing to report, so moving within a line leaves the play position
  // alone.
  if (line == cursorLine_) return;
  cursorLine_ = line;
  emit lineChosen(line);
}

void MmlEditor::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  // Runs after the base handler has placed the cursor, so a click on another line reports that
  // line.
  cursorMoved();
}

void MmlEditor::keyPressEvent(QKeyEvent* event) {
  // The revision changes only when the document's content changes, so an unchanged revision means
  // the key only moved the cursor.
  const int before = document()->revision();
  QPlainTextEdit::keyPressEvent(event);
  // A typing key updates cursorLine_ silently, so the line it carried the cursor to is not
  // reported later as a move.
  if (document()->revision() == before)
    cursorMoved();
  else
    cursorLine_ = textCursor().blockNumber() + 1;
}

void MmlEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  // The margin lies over the left viewport margin and spans the full content height.
  margin_->setGeometry(QRect(area.left(), area.top(), lineNumberWidth(), area.height()));
}

// The problem's words where the pointer rests on its line; undo and redo left
// to the window.
bool MmlEditor::event(QEvent* event) {
  // Undo and redo are the window's, which hold the settings too: the editor
  // leaves their keys to the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
      // Ignoring the override and returning true lets the key go on to the window's shortcuts, not
      // the editor's own undo and redo.
      event->ignore();
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip && problemLine_ > 0) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Finds the text position under the pointer; anywhere on the problem line, the tooltip shows
    // the problem's words.
    const QTextCursor at = cursorForPosition(viewport()->mapFromGlobal(help->globalPos()));
    if (at.blockNumber() + 1 == problemLine_) {
      QToolTip::showText(help->globalPos(), problemWords_, this);
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

void MmlEditor::paintMargin(QPaintEvent* event) {
  QPainter painter(margin_);
  // Fills only the exposed rect; the loop below stops once the blocks pass its bottom.
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  QTextBlock block = firstVisibleBlock();
  // contentOffset turns the block's document geometry into viewport coordinates, which the margin
  // shares vertically.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int lineHeight = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const int number = block.blockNumber() + 1;
    // Each line starts where the one before ended, so top adds up the block heights.
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top()) {
      const bool problem = number == problemLine_;
      // The problem line's number gets the same pink background as the underlined character.
      if (problem) painter.fillRect(0, top, margin_->width(), lineHeight, QColor(0xf6, 0xc4, 0xcc));
      painter.setPen(problem ? QColor(0xa0, 0x00, 0x20)
                             : palette().color(QPalette::PlaceholderText));
      painter.drawText(0, top, margin_->width() - 4, lineHeight, Qt::AlignRight,
                       QString::number(number));
    }
    block = block.next();
    top = bottom;
  }
}

}  // namespace studio::ui
