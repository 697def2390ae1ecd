/*
 * Returns the model for `chip`: the PSG and SCC models, the SCC one taking the waveforms, and the
 * FM model otherwise.
 */
#include "player/chip_model.h"
#include "player/fm_model.h"
#include "player/psg_model.h"
#include "player/scc_model.h"

namespace player {

std::unique_ptr<ChipModel> makeChipModel(Chip chip, const WaveformSet& waveforms) {
  switch (chip) {
    case Chip::psg:
      return std::make_unique<PsgModel>();
    case Chip::scc:
      return std::make_unique<SccModel>(waveforms);
    case Chip::fm:
      break;
  }
  return std::make_unique<FmModel>();
}

}  // namespace player
