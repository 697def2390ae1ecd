#pragma once
// Mute and solo for each channel of the MML text: a row per channel with its
// colour in the piano roll, its letter, and two toggles. With any solo on,
// only the soloed channels are heard; otherwise all but the muted.

#include <QWidget>
#include <string>
#include <vector>

#include "player/mixer.h"

class QGridLayout;
class QToolButton;

namespace studio::ui {

class ChannelSwitches final : public QWidget {
  Q_OBJECT

 public:
  explicit ChannelSwitches(QWidget* parent = nullptr);

  // The letters of the text's channels, in the piano roll's order. Switches
  // of a letter that stays keep their state.
  void setChannels(const std::string& letters);
  player::ChannelSet audible() const;
  void setMuted(char letter, bool muted);
  void setSoloed(char letter, bool soloed);

 signals:
  void changed();

 private:
  struct Row {
    char letter;
    QToolButton* mute;
    QToolButton* solo;
  };
  QGridLayout* grid_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace studio::ui
