#include "view/spectrogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <thread>

#include "view/decimated_sound.h"
#include "view/reassigned_transform.h"

namespace view {
namespace {

// A window length, the frequency at which it is used alone (between two
// such frequencies the two are blended) and the factor by which the sound it
// reads is thinned out: it serves no row above the factor's passband.
struct Resolution {
  int length;
  double hertz;
  int factor;
};

constexpr std::array<Resolution, 3> kResolutions = {
    {{24576, 90.0, 32}, {4096, 240.0, 8}, {1024, 1000.0, 1}}};

// The most cells of one block held at once, all window lengths together: a
// megabyte of floats, which stays in the processor's cache.
constexpr double kBlockFloats = 1 << 18;

// The share of resolution `index` at `hertz`: 1 from its own frequency to a
// quarter of the way (in octaves) to its neighbours', then falling as a
// raised cosine to 0 three quarters of the way, so that the shares always
// add up to 1 and change smoothly with the pitch, and each window length has
// a range of its own where no other blurs it.
double share(std::size_t index, double hertz) {
  const auto at = [](std::size_t i) { return std::log2(kResolutions[i].hertz); };
  const auto fade = [](double u) {
    const double v = (u - 0.25) / 0.5;
    return v <= 0 ? 1.0 : v >= 1 ? 0.0 : std::pow(std::cos(M_PI / 2 * v), 2);
  };
  const double x = std::log2(hertz), own = at(index);
  if (x < own) return index == 0 ? 1 : fade((own - x) / (own - at(index - 1)));
  return index + 1 == kResolutions.size() ? 1 : fade((x - own) / (at(index + 1) - own));
}

// Where the picture lies: column c spans samples origin + c·column onwards.
struct Grid {
  double origin = 0, column = 1;
  int columns = 0, rows = 0;
};

// Whether resolution `index` is read at `hertz`: where it has a share of
// its own, and the 93 ms window also all the way down, as the longest one's
// time reference (see combine()).
bool read(std::size_t index, double hertz) {
  return share(index, hertz) > 0 || (index == 1 && share(0, hertz) > 0);
}

// One window length as used for this picture: its transform, its hop, its
// cells (each column split into whole hops, so that a short sound in a wide
// column is found in one of them), the bins it reads, its share of each row,
// the rows it reads and how many rows one of its bins spans there.
struct Layer {
  Layer(std::size_t index, const Grid& grid, const FrequencyAxis& axis)
      : transform(kResolutions[index].length, kResolutions[index].factor),
        // Only where a column is narrower than the window does it matter
        // at which instant in the window the energy lies.
        timed(grid.column < transform.length()),
        weights(static_cast<std::size_t>(grid.rows)),
        binRows(static_cast<std::size_t>(grid.rows)) {
    // Hops of a third of the window add up its squares evenly. Zoomed out,
    // each column is split into cells no longer than the window, each a
    // whole number of such hops; zoomed in, the cells are the columns and
    // the hops a column long, but no shorter than a 64th of the window.
    const double length = transform.length();
    if (grid.column >= length / 3) {
      cellsPerColumn = static_cast<int>(std::ceil(grid.column / length));
      cell = grid.column / cellsPerColumn;
      hop = cell / std::ceil(cell / (length / 3));
    } else {
      cell = grid.column;
      hop = std::max(grid.column, length / 64);
    }
    // A point found by reassignment stands for a patch of the plane about a
    // bin high and, in time, a sixteenth of the window wide: spread that
    // wide, the points of noise join up rather than speckle.
    spread = timed ? std::max(hop, transform.length() / 16.0) : hop;
    double low = 1e9, high = 0;
    const double perOctave = grid.rows / std::log2(axis.high / axis.low);
    for (int r = 0; r < grid.rows; ++r) {
      const double hertz = axis.hertz(r + 0.5);
      const auto at = static_cast<std::size_t>(r);
      weights[at] = static_cast<float>(share(index, hertz));
      binRows[at] = static_cast<float>(transform.binHertz() / hertz / std::log(2.0) * perOctave);
      if (read(index, hertz)) {
        low = std::min(low, axis.hertz(r + 1));
        high = std::max(high, axis.hertz(r));
        firstRow = std::min(firstRow, r);
        endRow = std::max(endRow, r + 1);
      }
    }
    // A few bins beyond, whose energy belongs inside; none above what the
    // thinned-out sound keeps intact (the rows it serves end well below).
    firstBin = static_cast<int>(std::floor(low / transform.binHertz())) - 3;
    lastBin = std::min(static_cast<int>(std::ceil(high / transform.binHertz())) + 3,
                       static_cast<int>(passband(transform.factor()) / transform.binHertz()));
  }

  // How far from the picture a window can reach into it.
  double reach() const { return transform.length() / 2.0 + spread + hop; }

  ReassignedTransform transform;
  const DecimatedSound* source = nullptr;
  bool timed;
  int cellsPerColumn = 1;
  double cell = 1, hop = 1, spread = 1;
  std::vector<float> weights, binRows;
  int firstRow = 1 << 30, endRow = 0;
  int firstBin = 0, lastBin = -1;
};

// The cells of one layer over a block of columns, cell-major.
struct Cells {
  double start = 0;  // the sample where the first cell begins
  int count = 0, rows = 0;
  std::vector<float> energy;

  float* at(int cell) { return energy.data() + static_cast<std::size_t>(cell) * rows; }
};

// A point's energy, spread evenly around its
// instant, over one hop or more: the hops of a steady sound tile the time
// axis, so a cell gathers the same energy as one window, however many
// windows it spans. Where the hops are the cells, an untimed point lands in
// one cell whole.
void deposit(const EnergyPoint& point, double instant, const Layer& layer, double yScale,
             double yTop, Cells& cells) {
  const double y = yTop - yScale * std::log(static_cast<double>(point.hertz));
  if (!(y >= 0 && y < cells.rows)) return;
  const auto row = static_cast<std::size_t>(y);
  const float energy = point.energy * static_cast<float>(layer.hop / layer.spread);
  if (!(energy > 0)) return;
  const double a = (instant - layer.spread / 2 - cells.start) / layer.cell;
  const double b = (instant + layer.spread / 2 - cells.start) / layer.cell;
  const int first = std::max(0, static_cast<int>(std::floor(a)));
  const int last = std::min(cells.count - 1, static_cast<int>(std::ceil(b)) - 1);
  for (int c = first; c <= last; ++c)
    cells.at(c)[row] += energy * static_cast<float>(std::min(b, c + 1.0) - std::max(a, double(c)));
}

// Every window of the layer whose energy can land in the cells.
void gather(const Layer& layer, const FrequencyAxis& axis, const Grid& grid,
            ReassignedTransform::Workspace& work, std::vector<EnergyPoint>& points, Cells& cells) {
  const float floor = std::pow(10.0f, kSilentDb / 10);
  const double yScale = cells.rows / std::log(axis.high / axis.low);
  const double yTop = yScale * std::log(axis.high);
  const double reach = layer.transform.length() / 2.0 + layer.spread;
  const double end = cells.start + cells.count * layer.cell;
  const auto j0 = static_cast<long>(std::floor((cells.start - reach - grid.origin) / layer.hop));
  const auto j1 = static_cast<long>(std::ceil((end + reach - grid.origin) / layer.hop));
  for (long j = j0; j <= j1; ++j) {
    const double centre = grid.origin + (j + 0.5) * layer.hop;
    const long sample = std::lround(centre);
    layer.transform.analyse(*layer.source, sample, layer.firstBin, layer.lastBin, floor,
                            layer.timed, work, points);
    // Untimed points stay at the window's centre as the grid places it.
    const double base = layer.timed ? static_cast<double>(sample) : centre;
    for (const EnergyPoint& point : points)
      deposit(point, base + point.offset, layer, yScale, yTop, cells);
  }
}

// One cell's rows spread over a bin's width each, so that rows narrower than
// a bin are not left empty between the bins of a click or of noise: a row
// gathers what lies within half a bin of its middle, the rows at the edges
// by the share of them inside. A steady tone, all its energy in one row,
// fills the rows within half a bin of it with its whole level; noise keeps
// its level because a bin's worth of rows holds a bin's worth of points.
void spreadOverABin(const float* energy, const Layer& layer, std::vector<double>& sums,
                    float* out) {
  const int first = layer.firstRow, end = layer.endRow;
  const int rows = static_cast<int>(layer.weights.size());
  // sums[i]: the energy of rows before first + i - margin, with margin rows
  // either side so that a bin reaching past the layer's rows still counts.
  const int margin = static_cast<int>(std::ceil(
                         layer.binRows[static_cast<std::size_t>(std::min(end, rows) - 1)])) +
                     1;
  const int lo = std::max(0, first - margin), hi = std::min(rows, end + margin);
  sums.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
  for (int r = lo; r < hi; ++r)
    sums[static_cast<std::size_t>(r - lo + 1)] = sums[static_cast<std::size_t>(r - lo)] + energy[r];
  // The energy below the fractional row x, taking row floor(x) in part.
  const auto below = [&](double x) {
    x = std::clamp(x, double(lo), double(hi));
    const int whole = std::min(static_cast<int>(x), hi - 1);
    return sums[static_cast<std::size_t>(whole - lo)] + (x - whole) * energy[whole];
  };
  for (int r = first; r < end; ++r) {
    const double half = std::max(1.0f, layer.binRows[static_cast<std::size_t>(r)]) / 2;
    out[r] = static_cast<float>(below(r + 0.5 + half) - below(r + 0.5 - half));
  }
}

float toDb(float power) {
  return power > 0 ? std::max(kSilentDb, 10.0f * std::log10(power)) : kSilentDb;
}

// Reassigned noise is a sprinkling of points: where none lands, a pixel
// would stay dark beside bright ones. Each pixel is raised to a tenth of the
// mean of the five pixels of its column around it, which fills those holes
// 10 dB below the noise's own level, while a line one pixel thin keeps its
// level and gets an edge 17 dB down. Columns are left apart, so that onsets
// and frames stay as sharp as they were found.
void fillHoles(std::vector<float>& energies, int rows) {
  std::vector<float> sharp(static_cast<std::size_t>(rows));
  for (auto column = energies.begin(); column != energies.end(); column += rows) {
    std::copy(column, column + rows, sharp.begin());
    for (int r = 0; r < rows; ++r) {
      const int first = std::max(0, r - 2), last = std::min(rows - 1, r + 2);
      float sum = 0;
      for (int n = first; n <= last; ++n) sum += sharp[static_cast<std::size_t>(n)];
      column[r] = std::max(column[r], 0.1f * sum / static_cast<float>(last - first + 1));
    }
  }
}

// One column's rows from the layers' levels in it. Where the longest window
// has a share, its level is cut to the 93 ms window's wherever that is
// quieter (an adaptive combination of resolutions, after Lukin and Todd).
// A window of half a second sees two sounds a pause apart as one:
// reassignment then moves part of their energy into the pause, a faint
// floor with stripes that runs through short pauses and past the last word.
// The 93 ms window is quiet there, so the minimum keeps the pause dark; on
// a steady tone both windows agree, so its level is kept, and between two
// close tones the long window is the quieter, so the minimum keeps them
// apart. Every row up to 343 Hz then follows the 93 ms window in time, and
// the handover near 185 Hz shows no change of texture. We chose this over
// dropping unreliable points (by their time shift or the mixed partial
// derivative): the minimum needs no threshold to tune, and it rests on a
// window short enough to see the pause itself, where a test on each point
// judges the long window by itself alone. The 93 ms window's own
// rows are not cut by the 23 ms one's: they would gain its holes between
// frames and look busier, for a smear of no more than 50 ms.
void combine(const std::vector<std::unique_ptr<Layer>>& layers,
             const std::vector<std::vector<float>>& levels, float* out) {
  const std::size_t rows = levels.front().size();
  std::fill(out, out + rows, 0.0f);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = *layers[i];
    const bool cut = i == 0;
    for (int r = layer.firstRow; r < layer.endRow; ++r) {
      const auto at = static_cast<std::size_t>(r);
      const float share = layer.weights[at];
      if (share <= 0) continue;
      const float level = cut ? std::min(levels[i][at], levels[i + 1][at]) : levels[i][at];
      out[at] += share * level;
    }
  }
}

// Per thread: what one block of columns needs.
struct Workspace {
  std::vector<std::unique_ptr<ReassignedTransform::Workspace>> transforms;
  std::vector<EnergyPoint> points;
  std::vector<Cells> cells;
  std::vector<double> sums;
  std::vector<float> spread;
  std::vector<std::vector<float>> loudest;
};

// Columns [first, end): each layer's energy gathered cell by cell, and in
// each column the loudest of its cells, so that a short sound is never
// averaged away in a long column. Each row then shows the sum over the
// layers of their share of it, the longest window's level cut to the next
// one's where that is quieter (see combine()).
void computeBlock(const Grid& grid, const FrequencyAxis& axis,
                  const std::vector<std::unique_ptr<Layer>>& layers, int first, int end,
                  Workspace& work, float* energies) {
  const auto rows = static_cast<std::size_t>(grid.rows);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = *layers[i];
    Cells& cells = work.cells[i];
    cells.start = grid.origin + first * grid.column;
    cells.count = (end - first) * layer.cellsPerColumn;
    cells.rows = grid.rows;
    cells.energy.assign(static_cast<std::size_t>(cells.count) * rows, 0.0f);
    if (layer.firstBin <= layer.lastBin && layer.firstRow < layer.endRow)
      gather(layer, axis, grid, *work.transforms[i], work.points, cells);
  }
  work.spread.assign(rows, 0.0f);
  work.loudest.resize(layers.size());
  for (int c = first; c < end; ++c) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const Layer& layer = *layers[i];
      std::vector<float>& loudest = work.loudest[i];
      loudest.assign(rows, 0.0f);
      if (layer.firstRow >= layer.endRow) continue;
      const int k = layer.cellsPerColumn;
      for (int cell = (c - first) * k; cell < (c - first + 1) * k; ++cell) {
        spreadOverABin(work.cells[i].at(cell), layer, work.sums, work.spread.data());
        for (int r = layer.firstRow; r < layer.endRow; ++r)
          loudest[static_cast<std::size_t>(r)] = std::max(loudest[static_cast<std::size_t>(r)],
                                                          work.spread[static_cast<std::size_t>(r)]);
      }
    }
    combine(layers, work.loudest, energies + static_cast<std::size_t>(c) * rows);
  }
}

}  // namespace

Spectrogram computeSpectrogram(const MonoSound& sound, const SpectrogramRequest& request) {
  Spectrogram result;
  result.columns = std::max(request.columns, 0);
  result.rows = std::max(request.rows, 0);
  result.levels.assign(static_cast<std::size_t>(result.columns) * result.rows, kSilentDb);
  if (result.columns == 0 || result.rows == 0 || !(request.t1 > request.t0)) return result;

  Grid grid;
  grid.columns = result.columns;
  grid.rows = result.rows;
  grid.origin = request.t0 * kSampleRate;
  grid.column = (request.t1 - request.t0) * kSampleRate / result.columns;
  const FrequencyAxis axis{request.low, request.high, 0, static_cast<double>(result.rows)};

  std::vector<std::unique_ptr<Layer>> layers;
  for (std::size_t i = 0; i < kResolutions.size(); ++i)
    layers.push_back(std::make_unique<Layer>(i, grid, axis));
  // The sound as each layer reads it, over the picture and as far beyond as
  // the longest window reaches; the thirty-seconds are made from the eighths.
  const double reach = layers.front()->reach();
  const long from = std::lround(grid.origin - reach);
  const long to = std::lround(grid.origin + grid.columns * grid.column + reach);
  const DecimatedSound whole(sound), eighths(sound, from, to), thirtySeconds(eighths);
  for (const auto& layer : layers)
    layer->source = layer->transform.factor() == 1   ? &whole
                    : layer->transform.factor() == 8 ? &eighths
                                                     : &thirtySeconds;

  const int threads = std::clamp(request.threads, 1, result.columns);
  int cellsPerColumn = 0;
  for (const auto& layer : layers) cellsPerColumn += layer->cellsPerColumn;
  const int byMemory =
      std::max(1, static_cast<int>(kBlockFloats / (double(result.rows) * cellsPerColumn)));
  const int block = std::min(byMemory, (result.columns + threads - 1) / threads);
  const int blocks = (result.columns + block - 1) / block;
  std::vector<float> energies(result.levels.size(), 0.0f);
  auto work = [&](int firstBlock) {
    Workspace space;
    space.cells.resize(layers.size());
    for (const auto& layer : layers)
      space.transforms.push_back(
          std::make_unique<ReassignedTransform::Workspace>(layer->transform));
    for (int b = firstBlock; b < blocks; b += threads)
      computeBlock(grid, axis, layers, b * block, std::min(result.columns, (b + 1) * block), space,
                   energies.data());
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
  work(0);
  for (auto& helper : helpers) helper.join();
  fillHoles(energies, result.rows);
  std::transform(energies.begin(), energies.end(), result.levels.begin(), toDb);

  result.peak = *std::max_element(result.levels.begin(), result.levels.end());
  return result;
}

}  // namespace view
