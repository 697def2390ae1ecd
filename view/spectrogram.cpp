#include "view/spectrogram.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace view {
namespace {

struct BandSpec {
  int length;        // samples in the window
  double upToHertz;  // rows below this frequency take this window
};

constexpr std::array<BandSpec, 5> kBands = {
    {{22050, 181.0}, {8192, 362.0}, {4096, 724.0}, {2048, 1450.0}, {1024, 1e9}}};

// FFTW's planner is not thread-safe; the plans are made here, once.
std::mutex planMutex;

template <typename T>
struct FftwFree {
  void operator()(T* p) const { fftwf_free(p); }
};

// One window length: its Hann window, its plan, and which rows it serves.
struct Band {
  explicit Band(BandSpec spec) : length(spec.length), window(static_cast<std::size_t>(length)) {
    double sum = 0;
    for (int i = 0; i < length; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / length);
      window[static_cast<std::size_t>(i)] = static_cast<float>(w / 32768.0);
      sum += w;
    }
    // A sinusoid of amplitude 1 peaks at |X| = sum / 2.
    scale = static_cast<float>(4.0 / (sum * sum));
    float* in = fftwf_alloc_real(static_cast<std::size_t>(length));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(length / 2 + 1));
    {
      std::lock_guard lock(planMutex);
      plan = fftwf_plan_dft_r2c_1d(length, in, out, FFTW_ESTIMATE);
    }
    fftwf_free(in);
    fftwf_free(out);
  }
  ~Band() {
    std::lock_guard lock(planMutex);
    fftwf_destroy_plan(plan);
  }
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  int length;
  std::vector<float> window;
  float scale = 1;
  fftwf_plan plan = nullptr;
  int firstRow = 0, endRow = 0;  // the rows it serves, top to bottom
  // For each row it serves: the bins it reads, first to last inclusive, and
  // the fractional bin of the row's centre.
  std::vector<int> firstBin, lastBin;
  std::vector<float> centreBin;
};

// Per thread: the FFT buffers and the loudest power per bin of one column.
struct Workspace {
  explicit Workspace(int longest)
      : in(fftwf_alloc_real(static_cast<std::size_t>(longest))),
        out(fftwf_alloc_complex(static_cast<std::size_t>(longest / 2 + 1))),
        power(static_cast<std::size_t>(longest / 2 + 1)) {}
  std::unique_ptr<float, FftwFree<float>> in;
  std::unique_ptr<fftwf_complex, FftwFree<fftwf_complex>> out;
  std::vector<float> power;
};

void assignRows(const SpectrogramRequest& request, std::vector<std::unique_ptr<Band>>& bands) {
  const FrequencyAxis axis{request.low, request.high, 0, static_cast<double>(request.rows)};
  for (auto& band : bands) {
    band->firstRow = request.rows;
    band->endRow = 0;
  }
  for (int r = 0; r < request.rows; ++r) {
    const double centre = axis.hertz(r + 0.5);
    std::size_t b = 0;
    while (centre >= kBands[b].upToHertz) ++b;
    Band& band = *bands[b];
    band.firstRow = std::min(band.firstRow, r);
    band.endRow = std::max(band.endRow, r + 1);
  }
  for (auto& band : bands) {
    const double binHertz = static_cast<double>(kSampleRate) / band->length;
    const int maxBin = band->length / 2;
    for (int r = band->firstRow; r < band->endRow; ++r) {
      const double upper = axis.hertz(r) / binHertz, lower = axis.hertz(r + 1) / binHertz;
      const double centre = axis.hertz(r + 0.5) / binHertz;
      band->firstBin.push_back(std::clamp(static_cast<int>(std::ceil(lower)), 0, maxBin));
      band->lastBin.push_back(std::clamp(static_cast<int>(std::floor(upper)), 0, maxBin));
      band->centreBin.push_back(static_cast<float>(std::min(centre, maxBin - 1.0)));
    }
  }
}

// The power spectrum of the window centred on sample `centre`, added into
// the running maximum of the column.
void transformAt(const MonoSound& sound, long centre, const Band& band, Workspace& work) {
  const long start = centre - band.length / 2;
  const long size = static_cast<long>(sound.samples.size());
  // Zeros where the window reaches past the sound; the loop between has no
  // branch, so that it runs in vector registers.
  const int first = static_cast<int>(std::clamp(-start, 0L, long{band.length}));
  const int end = static_cast<int>(std::clamp(size - start, long{first}, long{band.length}));
  float* in = work.in.get();
  std::fill(in, in + first, 0.0f);
  std::fill(in + end, in + band.length, 0.0f);
  const std::int16_t* samples = sound.samples.data();
  const float* window = band.window.data();
  // The window holds 1 / 32,768: full scale is 1.
  for (int i = first; i < end; ++i) in[i] = static_cast<float>(samples[start + i]) * window[i];
  fftwf_execute_dft_r2c(band.plan, in, work.out.get());
  const fftwf_complex* out = work.out.get();
  for (int k = 0; k <= band.length / 2; ++k) {
    const float p = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) * band.scale;
    work.power[static_cast<std::size_t>(k)] = std::max(work.power[static_cast<std::size_t>(k)], p);
  }
}

float toDb(float power) {
  return power > 0 ? std::max(kSilentDb, 10.0f * std::log10(power)) : kSilentDb;
}

void computeColumn(const MonoSound& sound, const SpectrogramRequest& request,
                   const std::vector<std::unique_ptr<Band>>& bands, int column, Workspace& work,
                   float* levels) {
  const double span = (request.t1 - request.t0) / request.columns * kSampleRate;
  const double start = request.t0 * kSampleRate + column * span;
  for (const auto& band : bands) {
    if (band->firstRow >= band->endRow) continue;
    std::fill(work.power.begin(), work.power.begin() + band->length / 2 + 1, 0.0f);
    const int count = std::max(1, static_cast<int>(std::ceil(span / (band->length / 2))));
    for (int j = 0; j < count; ++j)
      transformAt(sound, std::lround(start + (j + 0.5) * span / count), *band, work);
    for (int r = band->firstRow; r < band->endRow; ++r) {
      const auto i = static_cast<std::size_t>(r - band->firstRow);
      // Between bins narrower than the row, the loudest; else the power at its centre.
      const float c = band->centreBin[i];
      const auto k = static_cast<std::size_t>(c);
      const float f = c - static_cast<float>(k);
      float p = work.power[k] * (1 - f) + work.power[k + 1] * f;
      for (int b = band->firstBin[i]; b <= band->lastBin[i]; ++b)
        p = std::max(p, work.power[static_cast<std::size_t>(b)]);
      levels[r] = toDb(p);
    }
  }
}

}  // namespace

Spectrogram computeSpectrogram(const MonoSound& sound, const SpectrogramRequest& request) {
  Spectrogram result;
  result.columns = std::max(request.columns, 0);
  result.rows = std::max(request.rows, 0);
  result.levels.assign(static_cast<std::size_t>(result.columns) * result.rows, kSilentDb);
  if (result.columns == 0 || result.rows == 0 || !(request.t1 > request.t0)) return result;

  std::vector<std::unique_ptr<Band>> bands;
  for (const BandSpec& spec : kBands) bands.push_back(std::make_unique<Band>(spec));
  assignRows(request, bands);

  const int threads = std::clamp(request.threads, 1, result.columns);
  auto work = [&](int first) {
    Workspace space(kBands.front().length);
    for (int c = first; c < result.columns; c += threads)
      computeColumn(sound, request, bands, c, space,
                    result.levels.data() + static_cast<std::size_t>(c) * result.rows);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
  work(0);
  for (auto& helper : helpers) helper.join();

  result.peak = *std::max_element(result.levels.begin(), result.levels.end());
  return result;
}

}  // namespace view
