#pragma once
// The MML text pane: a plain text editor in a fixed-width font with the line
// numbers in a margin, the lines that play now marked, and a problem of the
// text underlined where the reader found it, its words in the tooltip.

#include <QPlainTextEdit>
#include <vector>

namespace studio::ui {

class MmlEditor final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MmlEditor(QWidget* parent = nullptr);

  // Replaces the text without it counting as an edit (a new generation, a
  // file opened, an undo): the text is then unmodified.
  void setText(const QString& text);
  // Underlines the character at `column` (from 1, in bytes of the line's
  // UTF-8) of `line` (from 1), or marks nothing with line 0.
  void markProblem(int line, int column, const QString& words);
  void clearProblem();
  bool hasProblem() const { return problemLine_ > 0; }
  int problemLine() const { return problemLine_; }
  // The lines playing now (from 1), marked until the next call.
  void setPlayingLines(const std::vector<int>& lines);
  const std::vector<int>& playingLines() const { return playing_; }

  int lineNumberWidth() const;

 signals:
  // The person edited the text (not setText).
  void edited();
  // The person moved the text cursor to another line, by click or key.
  void lineChosen(int line);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class Margin;
  void paintMargin(QPaintEvent* event);
  void updateMarks();
  void cursorMoved();

  Margin* margin_ = nullptr;
  bool quiet_ = false;  // set while setText replaces the text
  int problemLine_ = 0;
  int problemColumn_ = 0;
  QString problemWords_;
  std::vector<int> playing_;
  int cursorLine_ = 0;
};

}  // namespace studio::ui
