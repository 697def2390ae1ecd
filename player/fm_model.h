#pragma once
// The FM model: five two-operator channels of the YM2413 family, clock
// 3,579,545 Hz, run directly at 44,100 Hz (no alias bound is asked of FM;
// phase increments come from the exact frequency F x clock / 72 / 2^(19 - b)).
//
// Models: the instrument's two operators (frequency multiples, modulator
// total level at 0.75 dB a step, modulator feedback, full or half sine), each
// with its envelope: attack, decay to the sustain level (3 dB a step), then
// hold (sustained type) or further fall at the release rate (percussive
// type), and release after key-off (carrier: its release rate when
// sustained, rate 7 when percussive). Rates take the key-scale rate into a
// 6-bit effective rate. Attack times are the datasheet figures of
// chip-facts.md; a 48 dB decay or release takes 6.95 times the attack time of
// the same rate (an assumption of ours: chip-facts gives attack times only).
// Envelopes advance in steps of 7 samples (0.16 ms), far finer than a
// 0.375 dB step at any rate the instruments use.
// The channel volume attenuates the carrier 3 dB a step. Phases restart at
// key-on.
//
// Instruments: every built-in number 1..15 plays its own figures, the bytes
// dumped from the chip's ROM (chip-facts.md), so that the preview sounds like
// the chip and a search over instruments hears what the chip plays. Any other
// number (0, the user instrument, is never written) plays instrument 15.
//
// Our own choices: a full-level modulator shifts the carrier's phase by half
// a cycle, which keeps instrument 15's fundamental its strongest partial;
// feedback 7 shifts the modulator's own phase by as much, each step below
// halving it. DC (which feedback can make) is removed by a one-pole
// high-pass at 5 Hz per channel.
//
// Leaves out: vibrato and AM (the instrument asks for vibrato), key-scale
// level, the chip's 9-bit log-sine arithmetic and its output's DAC steps,
// rhythm mode and the user instrument.

#include <array>
#include <cstdint>

#include "player/chip_model.h"

namespace player {

class FmModel : public ChipModel {
 public:
  FmModel();
  void setRegisters(int channel, const ChannelState& state) override;
  void render(int channel, std::span<float> out) override;

  struct OperatorPatch {
    bool sustained = false;  // envelope type: holds at the sustain level while keyed
    bool keyScaleRate = false;
    double multiple = 1.0;
    int attack = 0, decay = 0, sustainLevel = 0, release = 0;
    bool halfSine = false;
  };
  struct Patch {
    OperatorPatch modulator, carrier;
    int totalLevel = 0;  // modulator, 0.75 dB a step
    int feedback = 0;
  };
  // The patch of registers 0x00-0x07's layout.
  static Patch decode(const std::array<std::uint8_t, 8>& bytes);

 private:
  enum class Stage { attack, decay, sustain, release, off };
  struct Envelope {
    Stage stage = Stage::off;
    double attenuation = 48.0;  // dB
    double attackStep = 0, decayStep = 0, sustainStep = 0, releaseStep = 0, sustainDb = 0;
    void keyOn();
    void keyOff() {
      if (stage != Stage::off) stage = Stage::release;
    }
    double next(int samples);
  };
  struct Voice {
    ChannelState registers;
    Envelope modulator, carrier;
    std::uint32_t modulatorPhase = 0, carrierPhase = 0;
    std::uint32_t modulatorStep = 0, carrierStep = 0;
    float previous1 = 0, previous2 = 0;
    double volumeDb = 0;
    float dcIn = 0, dcOut = 0;
  };
  const Patch& patchOf(const Voice& voice) const;
  void setRates(Voice& voice) const;

  std::array<Patch, 15> patches_{};
  std::array<Voice, 5> voices_{};
};

}  // namespace player
