/*
 * Renders each FM channel as a two-operator voice. setRegisters picks the channel's decoded ROM
 * patch, turns its rates and pitch into per-sample envelope steps and phase increments, and
 * restarts or releases both envelopes. render then advances the envelopes in blocks of seven
 * samples and outputs the carrier, whose phase the modulator shifts. Sine and amplitude lookups
 * are static tables built once. Each Voice keeps its phases, feedback history and high-pass state
 * between calls, so a channel's render follows its setRegisters, one block after another.
 */
#include "player/fm_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace player {
namespace {

// The fifteen built-in instruments as dumped from the chip's ROM, in the
// layout of registers 0x00-0x07 (instrument 1 first). The ROM set, not the
// copyright-free one: the preview is to sound like the chip, and the search
// that chooses instruments by their sound relies on it.
constexpr std::array<std::array<std::uint8_t, 8>, 15> kRomInstruments = {{
    {0x71, 0x61, 0x1E, 0x17, 0xD0, 0x78, 0x00, 0x17},  // violin
    {0x13, 0x41, 0x1A, 0x0D, 0xD8, 0xF7, 0x23, 0x13},  // guitar
    {0x13, 0x01, 0x99, 0x00, 0xF2, 0xC4, 0x11, 0x23},  // piano
    {0x31, 0x61, 0x0E, 0x07, 0xA8, 0x64, 0x70, 0x27},  // flute
    {0x32, 0x21, 0x1E, 0x06, 0xE0, 0x76, 0x00, 0x28},  // clarinet
    {0x31, 0x22, 0x16, 0x05, 0xE0, 0x71, 0x00, 0x18},  // oboe
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x10, 0x07},  // trumpet
    {0x23, 0x21, 0x2D, 0x14, 0xA2, 0x72, 0x00, 0x07},  // organ
    {0x61, 0x61, 0x1B, 0x06, 0x64, 0x65, 0x10, 0x17},  // horn
    {0x41, 0x61, 0x0B, 0x18, 0x85, 0xF7, 0x71, 0x07},  // synthesizer
    {0x13, 0x01, 0x83, 0x11, 0xFA, 0xE4, 0x10, 0x04},  // harpsichord
    {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12},  // vibraphone
    {0x61, 0x50, 0x0C, 0x05, 0xC2, 0xF5, 0x20, 0x42},  // synth bass
    {0x01, 0x01, 0x55, 0x03, 0xC9, 0x95, 0x03, 0x02},  // acoustic bass
    {0x61, 0x41, 0x89, 0x03, 0xF1, 0xE4, 0x40, 0x13},  // electric guitar
}};
// Indexed by the low four bits of an operator's first byte; entry 0 plays half the fundamental.
constexpr double kMultiples[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
// Attenuation at which an envelope goes off, and the span over which every rise and fall step is
// computed.
constexpr double kSilentDb = 48.0;
constexpr double kDecayOverAttack = 6.95;
// A full-level modulator moves the carrier's phase by this much of a cycle.
constexpr float kModulationCycles = 0.5f;

// The sine table has 4096 entries, read with the top 12 bits of a 32-bit phase.
constexpr int kSineBits = 12;
// The amplitude table resolves 1/8 dB up to 100 dB: 801 entries, e.g. index 48 (6 dB) holds about
// 0.501.
constexpr int kAmplitudeStepsPerDb = 8;
constexpr double kMaxDb = 100.0;

// A function-local static, initialised once even when first called from several threads.
const std::vector<float>& sineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(1 << kSineBits);
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * double(i) / double(t.size())));
    return t;
  }();
  return table;
}

const std::vector<float>& amplitudeTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(static_cast<std::size_t>(kMaxDb * kAmplitudeStepsPerDb) + 1);
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = static_cast<float>(std::pow(10.0, -double(i) / kAmplitudeStepsPerDb / 20.0));
    return t;
  }();
  return table;
}

// The index is truncated, so attenuation rounds down to the 1/8 dB below it; anything past 100 dB
// reads the last entry.
float amplitudeOf(double db) {
  const double index = std::min(db, kMaxDb) * kAmplitudeStepsPerDb;
  return amplitudeTable()[static_cast<std::size_t>(index)];
}

// Attack time in ms from full attenuation to none, by 6-bit effective rate.
double attackMilliseconds(int rate) {
  // Attack times for effective rates 16, 20, ..., 56; each four rates up halves the time.
  static constexpr double kByFour[] = {216.27, 108.13, 54.07, 27.03, 13.52, 6.76,
                                       3.38,   1.69,   0.84,  0.50,  0.28};
  // Below 16 the time doubles every four rates down from the rate-16 figure, e.g. rate 12 gives
  // 432.54 ms.
  if (rate < 16) return kByFour[0] * std::exp2((16 - rate) / 4.0);
  // The index is capped at 10, so rates above 59 still scale down from 0.28 ms. Example: rate 18
  // gives index 0 and 216.27 x 2^-0.5, about 152.9 ms.
  const int index = std::min(10, (rate - 16) / 4);
  return kByFour[index] * std::exp2(-((rate - 16) - 4 * index) / 4.0);
}

// Rate 0 stays 0, so the stage never moves. Otherwise the block times two plus the period's bit 8
// adds 0..15 with key-scale rate, or a quarter of that without. Example: block 4, period 300, rate
// 5 gives 20 + 9 = 29 with it and 20 + 2 = 22 without.
int effectiveRate(int rate, bool keyScaleRate, const ChannelState& r) {
  if (rate == 0) return 0;
  int scale = (r.block << 1) | (r.period >> 8);
  if (!keyScaleRate) scale >>= 2;
  return std::min(63, 4 * rate + scale);
}

// dB per sample for a 48 dB fall at this rate.
double fallStep(int rate, bool keyScaleRate, const ChannelState& r) {
  const int effective = effectiveRate(rate, keyScaleRate, r);
  if (effective == 0) return 0.0;
  // Example: effective rate 16 gives 48 / (6.95 x 216.27 x 44.1), about 0.00072 dB a sample.
  return kSilentDb / (kDecayOverAttack * attackMilliseconds(effective) * kSampleRate / 1000.0);
}

double riseStep(int rate, bool keyScaleRate, const ChannelState& r) {
  const int effective = effectiveRate(rate, keyScaleRate, r);
  if (effective == 0) return 0.0;
  // Effective rates 60..63 rise the full 48 dB in one step, which keyOn takes as an instant
  // attack.
  if (effective >= 60) return kSilentDb;
  return kSilentDb / (attackMilliseconds(effective) * kSampleRate / 1000.0);
}

// A full cycle is 2^32 of phase, e.g. 440 Hz gives about 42,852,282 a sample.
std::uint32_t phaseStep(double frequency) {
  return static_cast<std::uint32_t>(std::llround(frequency / kSampleRate * 4294967296.0));
}

// No interpolation between entries; a half sine reads 0 over the negative half-cycle.
float sineAt(const float* sine, std::uint32_t phase, bool halfSine) {
  const float value = sine[phase >> (32 - kSineBits)];
  return halfSine && value < 0 ? 0.0f : value;
}

}  // namespace

// Bytes 0 and 1 carry each operator's flags and multiple, bytes 4/5 attack and decay, and 6/7
// sustain level and release. Byte 2's low six bits are the modulator's total level, and byte 3
// holds the half-sine bits and the feedback. Bits 0x80 and 0x40 of bytes 0 and 1 are not read.
FmModel::Patch FmModel::decode(const std::array<std::uint8_t, 8>& b) {
  Patch patch;
  OperatorPatch* ops[2] = {&patch.modulator, &patch.carrier};
  for (int i = 0; i < 2; ++i) {
    ops[i]->sustained = (b[i] & 0x20) != 0;
    ops[i]->keyScaleRate = (b[i] & 0x10) != 0;
    ops[i]->multiple = kMultiples[b[i] & 0x0F];
    ops[i]->attack = b[4 + i] >> 4;
    ops[i]->decay = b[4 + i] & 0x0F;
    ops[i]->sustainLevel = b[6 + i] >> 4;
    ops[i]->release = b[6 + i] & 0x0F;
  }
  patch.totalLevel = b[2] & 0x3F;
  patch.carrier.halfSine = (b[3] & 0x10) != 0;
  patch.modulator.halfSine = (b[3] & 0x08) != 0;
  patch.feedback = b[3] & 0x07;
  return patch;
}

FmModel::FmModel() {
  // patches_[i] holds instrument i + 1.
  for (std::size_t i = 0; i < kRomInstruments.size(); ++i) patches_[i] = decode(kRomInstruments[i]);
  // Building both tables here keeps their one-time cost out of the first render.
  sineTable();
  amplitudeTable();
}

// A normal attack starts from the current attenuation: 48 dB after off, lower when a sounding note
// is struck again.
void FmModel::Envelope::keyOn() {
  stage = attackStep >= kSilentDb ? Stage::decay : Stage::attack;
  if (stage == Stage::decay) attenuation = 0;
}

// Advances the stage by `samples` samples in one step and returns the new attenuation. A zero step
// leaves the stage where it is. Reaching 48 dB from any stage turns the envelope off.
double FmModel::Envelope::next(int samples) {
  switch (stage) {
    case Stage::attack:
      attenuation -= attackStep * samples;
      if (attenuation <= 0) {
        attenuation = 0;
        stage = Stage::decay;
      }
      break;
    case Stage::decay:
      attenuation += decayStep * samples;
      if (attenuation >= sustainDb) {
        attenuation = sustainDb;
        stage = Stage::sustain;
      }
      break;
    case Stage::sustain:
      attenuation += sustainStep * samples;
      break;
    case Stage::release:
      attenuation += releaseStep * samples;
      break;
    case Stage::off:
      return kSilentDb;
  }
  if (attenuation >= kSilentDb) {
    attenuation = kSilentDb;
    stage = Stage::off;
  }
  return attenuation;
}

// Any program outside 1..15 maps to index 14, instrument 15.
const FmModel::Patch& FmModel::patchOf(const Voice& voice) const {
  const int program = voice.registers.program;
  return patches_[program >= 1 && program <= 15 ? program - 1 : 14];
}

// Called on every register write, since key-scale rate and pitch depend on block and period.
void FmModel::setRates(Voice& voice) const {
  const ChannelState& r = voice.registers;
  const Patch& patch = patchOf(voice);
  const std::pair<Envelope*, const OperatorPatch*> ops[2] = {{&voice.modulator, &patch.modulator},
                                                             {&voice.carrier, &patch.carrier}};
  for (const auto& [envelope, op] : ops) {
    envelope->attackStep = riseStep(op->attack, op->keyScaleRate, r);
    envelope->decayStep = fallStep(op->decay, op->keyScaleRate, r);
    // Three dB a level step: level 15 means 45 dB below full.
    envelope->sustainDb = 3.0 * op->sustainLevel;
    envelope->sustainStep = op->sustained ? 0.0 : fallStep(op->release, op->keyScaleRate, r);
    envelope->releaseStep = fallStep(op->sustained ? op->release : 7, op->keyScaleRate, r);
  }
  const double frequency = frequencyOf(Chip::fm, {r.period, r.block});
  voice.modulatorStep = phaseStep(frequency * patch.modulator.multiple);
  voice.carrierStep = phaseStep(frequency * patch.carrier.multiple);
  // Volume 15 gives 0 dB and volume 0 gives 45 dB; only the low four bits count.
  voice.volumeDb = 3.0 * (15 - (r.level & 15));
}

void FmModel::setRegisters(int channel, const ChannelState& state) {
  Voice& voice = voices_[channel];
  voice.registers = state;
  setRates(voice);
  // A fresh key restarts phases and envelopes. A held key changes only the rates. A released key
  // sends both envelopes to release, and an envelope already off stays off.
  if (state.keyed) {
    voice.modulatorPhase = voice.carrierPhase = 0;
    voice.modulator.keyOn();
    voice.carrier.keyOn();
  } else if (!state.keyOn) {
    voice.modulator.keyOff();
    voice.carrier.keyOff();
  }
}

void FmModel::render(int channel, std::span<float> out) {
  Voice& v = voices_[channel];
  const Patch& patch = patchOf(v);
  constexpr float kDcPole = 1.0f - static_cast<float>(2.0 * std::numbers::pi * 5.0 / kSampleRate);
  // Total level 63 gives 47.25 dB under the modulator's envelope.
  const double modulatorDb = 0.75 * patch.totalLevel;
  // Feedback 7 gives half a cycle, 6 a quarter, and 1 gives 1/128.
  const float feedbackScale =
      patch.feedback == 0 ? 0.0f : std::ldexp(kModulationCycles, patch.feedback - 7);
  // Envelope levels are updated at the start of each block of seven samples, so a call of any
  // length advances them ceil(size / 7) steps.
  constexpr int kEnvelopeStep = 7;
  const float* sine = sineTable().data();
  float modulatorLevel = 0, carrierLevel = 0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    if (n % kEnvelopeStep == 0) {
      modulatorLevel = amplitudeOf(v.modulator.next(kEnvelopeStep) + modulatorDb);
      carrierLevel = amplitudeOf(v.carrier.next(kEnvelopeStep) + v.volumeDb);
    }
    float x = 0.0f;
    // Once the carrier is off the voice outputs 0, but phases still advance and the high-pass
    // still runs.
    if (v.carrier.stage != Stage::off) {
      // Feedback reads the mean of the modulator's last two outputs.
      const float feedback = (v.previous1 + v.previous2) * 0.5f * feedbackScale;
      const float m =
          modulatorLevel *
          sineAt(sine,
                 v.modulatorPhase + static_cast<std::uint32_t>(
                                        static_cast<std::int64_t>(feedback * 4294967296.0f)),
                 patch.modulator.halfSine);
      v.previous2 = v.previous1;
      v.previous1 = m;
      x = carrierLevel *
          sineAt(sine,
                 v.carrierPhase + static_cast<std::uint32_t>(static_cast<std::int64_t>(
                                      m * kModulationCycles * 4294967296.0f)),
                 patch.carrier.halfSine);
    }
    v.modulatorPhase += v.modulatorStep;
    v.carrierPhase += v.carrierStep;
    // One-pole high-pass: removes the DC that feedback and half sines make.
    v.dcOut = x - v.dcIn + kDcPole * v.dcOut;
    v.dcIn = x;
    out[n] = v.dcOut;
  }
}

}  // namespace player
