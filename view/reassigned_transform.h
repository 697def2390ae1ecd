#pragma once
// One window length of the reassigned spectrogram. A Fourier transform says
// how much energy lies in each bin of a window, smeared over the window's
// whole length and a few bins' width; reassignment moves each bin's energy to
// where it comes from: to the instantaneous frequency of what sounds in the
// bin and to its group delay, the moment it sounds. A steady tone's bins all
// land on its frequency, a click's on its instant, so a long window keeps its
// fine pitch without smearing onsets, and a short one its fine time without
// blurring tones. Three transforms per window give both shifts (Auger and
// Flandrin): with the window h, with t·h and with h's derivative.

#include <fftw3.h>

#include <memory>
#include <vector>

#include "view/decimated_sound.h"

namespace view {

// Where a bin's energy belongs: `offset` samples from the window's centre,
// at `hertz`, `energy` in units of a full-scale sinusoid's power.
struct EnergyPoint {
  float offset;
  float hertz;
  float energy;
};

class ReassignedTransform {
 public:
  // A window `length` samples of the sound long, read at every factor-th.
  ReassignedTransform(int length, int factor);
  ~ReassignedTransform();
  ReassignedTransform(const ReassignedTransform&) = delete;
  ReassignedTransform& operator=(const ReassignedTransform&) = delete;

  int length() const { return length_ * factor_; }  // in samples of the sound
  int factor() const { return factor_; }
  double binHertz() const;

  // Per thread: the transforms' buffers.
  class Workspace {
   public:
    explicit Workspace(const ReassignedTransform& transform);

   private:
    friend class ReassignedTransform;
    struct Free {
      void operator()(void* p) const { fftwf_free(p); }
    };
    std::unique_ptr<float, Free> in;
    std::unique_ptr<fftwf_complex, Free> plain, ramped, derived;
  };

  // The energy of the window centred on sample `centre` (zeros past the
  // sound's ends), bins firstBin..lastBin, moved to where it belongs (in
  // time only when `timed`: a third of the work saved where a window is
  // shorter than what one column shows); points quieter than `floor` are
  // left out. Replaces the contents of `points`.
  void analyse(const DecimatedSound& sound, long centre, int firstBin, int lastBin, float floor,
               bool timed, Workspace& work, std::vector<EnergyPoint>& points) const;

 private:
  void transform(const float* window, fftwf_complex* out, const DecimatedSound& sound, long start,
                 Workspace& work) const;

  int length_;  // in the values it reads
  int factor_;
  // The Hann window h, (t - centre)·h in values, and dh/dt per value; each
  // holds 1 / 32,768 so that full scale is 1.
  std::vector<float> window_, ramped_, derived_;
  float scale_ = 1;  // bin power to energy in full-scale sinusoids
  fftwf_plan plan_ = nullptr;
};

}  // namespace view
