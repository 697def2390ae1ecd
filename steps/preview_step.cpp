/*
 * Reads one MML text from disk, lays it out into a timeline, renders it and writes the mix, the
 * per-channel stems and the VGM log beside it, each only when asked for. The WAV, VGM and
 * stem-name helpers are exported so that the studio writes the same files. runPreview first reads
 * the optional waveform file and comparison sound, then builds every output in memory, and only
 * then writes. A text with a problem therefore writes nothing. previewOutcome wraps runPreview for
 * batches, catching its two streams into a single outcome.
 */
#include "steps/preview_step.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "player/compare.h"
#include "player/mixer.h"
#include "player/mml_reader.h"
#include "player/timeline.h"
#include "player/vgm_writer.h"
#include "sound/sound_reader.h"
#include "sound/wave_writer.h"
#include "track/whole_file.h"

namespace steps {
namespace {

// Texts and sounds larger than this are not read: the generator's largest
// text is about 21 MB, and ten minutes of stereo WAV 106 MB.
constexpr std::streamoff kMaxInputBytes = 128 << 20;

// The file's bytes; the problem, empty on success.
std::string readFile(const std::string& path, std::string& bytes) {
  // Opened in binary so that no newline translation changes the size measured below or the bytes
  // read.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the file";
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the stream cannot report a position, so a negative size is treated as a
  // read failure.
  if (size < 0) return "cannot read the file";
  // kMaxInputBytes is 128 << 20, which is 134,217,728 bytes; a file of exactly that size is still
  // read.
  if (size > kMaxInputBytes) return "the file is larger than 128 MB";
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  return in.read(bytes.data(), size) ? "" : "cannot read the file";
}

// The path up to its extension: "dir/song.txt" gives "dir/song".
std::string stem(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/song" has no extension and is
  // returned whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// Reads one waveform per line, at most 32 lines, each holding exactly 32 integers from -128 to
// 127. Commas and tabs count as spaces, so "0,1,2" and "0 1 2" read alike. An empty line has zero
// values and is rejected, as is the whole file on the first bad line, with the file name and line
// number.
std::string readWaveforms(const std::string& path, player::WaveformSet& waveforms) {
  std::string text;
  if (std::string problem = readFile(path, text); !problem.empty()) return path + ": " + problem;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Strips the carriage return of Windows line endings so that the last value still parses as a
    // whole number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number > 32) return path + ":" + std::to_string(number) + ": more than 32 waveforms";
    for (char& c : line)
      if (c == ',' || c == '\t') c = ' ';
    std::istringstream values(line);
    player::Waveform wave{};
    int count = 0;
    std::string word;
    while (values >> word) {
      std::size_t used = 0;
      int value = 0;
      try {
        // stoi may accept only a prefix, as with "12x", so `used` is compared with the word's
        // length below; an overflow or a non-number throws and leaves used at 0.
        value = std::stoi(word, &used);
      } catch (...) {
        used = 0;
      }
      // count == 32 catches a 33rd value before it would be stored past the end of the waveform.
      if (used != word.size() || value < -128 || value > 127 || count == 32) {
        count = -1;
        break;
      }
      wave[count++] = static_cast<std::int8_t>(value);
    }
    if (count != 32)
      return path + ":" + std::to_string(number) + ": a waveform is 32 values from -128 to 127";
    waveforms.push_back(wave);
  }
  return {};
}

// A file's write ended with `problem`: the path joins `written` when it is empty.
std::string noteWritten(const std::string& path, std::string problem,
                        std::vector<std::string>& written) {
  if (problem.empty()) written.push_back(path);
  return problem;
}

// Everything the step writes, made in memory first, so that a text with a
// problem writes nothing.
struct Outputs {
  player::Rendering rendering;
  std::string vgm;
};

// Builds every output in memory without writing anything. A sound is rendered only when the WAV,
// the stems or a comparison needs it; a comparison needs the mix. Mute and solo letters decide
// which channels are audible.
std::string render(const PreviewOptions& options, const std::string& textPath,
                   const PreviewRun& run, const player::WaveformSet& waveforms, Outputs& outputs) {
  std::string text;
  if (std::string problem = readFile(textPath, text); !problem.empty())
    return textPath + ": " + problem;
  player::Timeline timeline;
  if (std::string problem = layOutText(text, textPath, run.tempo, run.compensation, timeline);
      !problem.empty())
    return problem;
  player::ChannelSet muted{}, soloed{};
  player::readChannelLetters(options.mute, muted);
  player::readChannelLetters(options.solo, soloed);
  const bool wantSound = options.wav || options.stems || !options.comparePath.empty();
  if (wantSound)
    outputs.rendering = player::renderTimeline(
        timeline, waveforms, player::audibleChannels(muted, soloed), options.stems);
  if (options.vgm) outputs.vgm = player::vgmBytes(timeline, waveforms, vgmTitle(textPath));
  return {};
}

// Writes in the fixed order mix, stems, VGM, and stops at the first problem. Files already written
// stay on disk and are listed in `written`.
std::string writeOutputs(const PreviewOptions& options, const std::string& textPath,
                         const Outputs& outputs, std::vector<std::string>& written) {
  if (options.wav) {
    const std::string path = options.wavPath.empty() ? defaultWavPath(textPath) : options.wavPath;
    if (std::string problem = writeMix(path, outputs.rendering, written); !problem.empty())
      return problem;
  }
  // Called whatever the options say; it writes whichever stems the rendering holds.
  if (std::string problem = writeStems(textPath, outputs.rendering, written); !problem.empty())
    return problem;
  if (options.vgm) {
    const std::string path = options.vgmPath.empty() ? defaultVgmPath(textPath) : options.vgmPath;
    return writeVgmLog(path, outputs.vgm, written);
  }
  return {};
}

}  // namespace

// Parses the MML, then turns the song into a timeline with the given tempo and compensation. The
// first problem from either stage is returned.
std::string layOutText(const std::string& text, const std::string& name, int tempo,
                       int compensation, player::Timeline& timeline) {
  player::MmlSong song;
  if (std::string problem = player::readMml(text, name, song); !problem.empty()) return problem;
  player::TimingSettings timing;
  timing.tempo = tempo;
  timing.compensation = compensation;
  return player::buildTimeline(song, timing, name, timeline);
}

std::string writeMix(const std::string& path, const player::Rendering& rendering,
                     std::vector<std::string>& written) {
  return noteWritten(path, sound::writeWave16(path, rendering.mix), written);
}

std::string writeStems(const std::string& textPath, const player::Rendering& rendering,
                       std::vector<std::string>& written) {
  for (const player::Stem& stemSound : rendering.stems) {
    const std::string path = stemPath(textPath, player::kChannelLetters[stemSound.slot]);
    if (std::string problem =
            noteWritten(path, sound::writeWave16(path, stemSound.samples), written);
        !problem.empty())
      return problem;
  }
  return {};
}

std::string writeVgmLog(const std::string& path, const std::string& bytes,
                        std::vector<std::string>& written) {
  const std::string problem = track::writeWholeFile(path, bytes.data(), bytes.size());
  // Only the VGM writer's problem gets the path prefix here; the WAV writer's message is passed on
  // as it comes.
  return noteWritten(path, problem.empty() ? problem : path + ": " + problem, written);
}

std::string vgmTitle(const std::string& textPath) {
  const std::string s = stem(textPath);
  const auto slash = s.find_last_of('/');
  // "dir/song.txt" gives "dir/song" from stem, and then "song".
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string defaultWavPath(const std::string& textPath) {
  return stem(textPath) + ".preview.wav";
}
std::string defaultVgmPath(const std::string& textPath) {
  return stem(textPath) + ".vgm";
}
std::string stemPath(const std::string& textPath, char letter) {
  return stem(textPath) + ".preview.ch" + letter + ".wav";
}

std::string readComparisonSound(const std::string& path, std::vector<std::int16_t>& samples) {
  const sound::SoundSamples sound = sound::readSound(path);
  if (!sound.error.empty()) return path + ": " + sound.error;
  samples = sound::mixToMono(sound);
  return {};
}

// Failures while reading the waveforms, the comparison sound or the text return 1 before any file
// is written.
int runPreview(const PreviewOptions& requested, const std::string& textPath, const PreviewRun& run,
               std::ostream& out, std::ostream& err) {
  PreviewOptions options = requested;
  // Under wavByDefault a run asking only for stems or a comparison still writes the mix WAV.
  if (run.wavByDefault && !options.wav && !options.vgm) options.wav = true;
  player::WaveformSet waveforms;
  if (!options.wavesPath.empty())
    if (std::string problem = readWaveforms(options.wavesPath, waveforms); !problem.empty()) {
      err << problem << '\n';
      return 1;
    }
  std::vector<std::int16_t> original;
  if (!options.comparePath.empty())
    if (std::string problem = readComparisonSound(options.comparePath, original);
        !problem.empty()) {
      err << problem << '\n';
      return 1;
    }
  Outputs outputs;
  if (std::string problem = render(options, textPath, run, waveforms, outputs); !problem.empty()) {
    err << problem << '\n';
    return 1;
  }
  std::vector<std::string> written;
  const std::string problem = writeOutputs(options, textPath, outputs, written);
  // Paths written before a failed write are still reported, ahead of the problem.
  if (!run.quiet)
    for (const std::string& path : written) out << "wrote " << path << '\n';
  if (!problem.empty()) {
    err << problem << '\n';
    return 1;
  }
  // The similarity is printed only after every write has succeeded; the mix is rendered because
  // comparePath is set.
  if (!options.comparePath.empty())
    out << textPath << ": similarity " << std::fixed << std::setprecision(3)
        << player::spectralSimilarity(original, outputs.rendering.mix) << " to "
        << options.comparePath << '\n';
  return 0;
}

FileOutcome previewOutcome(const PreviewOptions& options, const std::string& textPath,
                           const PreviewRun& run, const std::string& finished) {
  std::ostringstream out, err;
  const bool succeeded = runPreview(options, textPath, run, out, err) == 0;
  std::string problem = err.str();
  while (!problem.empty() && problem.back() == '\n') problem.pop_back();
  std::replace(problem.begin(), problem.end(), '\n', ' ');
  return {succeeded, succeeded ? finished : problem, {}, out.str()};
}

}  // namespace steps
