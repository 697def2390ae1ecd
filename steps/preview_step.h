#pragma once
// The chip preview step that the tools (scorvane-cli after a conversion,
// scorvane-render) and the studio share: the code that lays out and renders
// one MML text and writes the WAV, the stems and the VGM log beside it. The
// same text and settings give the same bytes from each of them.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "player/mixer.h"
#include "player/timeline.h"
#include "steps/file_outcome.h"

namespace steps {

struct PreviewOptions {
  bool wav = false;  // --preview or --wav
  std::string wavPath;
  bool vgm = false;
  std::string vgmPath;
  bool stems = false;
  std::string mute, solo;
  std::string comparePath;
  std::string wavesPath;  // scorvane-render only
  bool any() const { return wav || vgm || stems || !comparePath.empty(); }
};

struct PreviewRun {
  int tempo = 120;
  int compensation = 0;
  bool quiet = false;
  // scorvane-render writes the WAV unless asked for the log alone; after a
  // conversion only what was asked for is written (--compare alone writes
  // nothing).
  bool wavByDefault = false;
};

// Renders the text at `textPath` and writes what `options` ask for. Problems go to `err`, one line
// each, and written paths and the comparison figure to `out`. Returns 0 or 1.
int runPreview(const PreviewOptions& options, const std::string& textPath, const PreviewRun& run,
               std::ostream& out, std::ostream& err);

// Reads `text` as MML and lays it out in sixtieths at `tempo` and
// `compensation`; `name` heads the reader's messages. Returns the problem,
// empty on success.
std::string layOutText(const std::string& text, const std::string& name, int tempo,
                       int compensation, player::Timeline& timeline);

// The files of a preview, each written whole: the mix at `path`, a stem per
// channel beside the text, the register log's `bytes` at `path`. Each adds
// what it wrote to `written` and returns the problem, empty on success.
std::string writeMix(const std::string& path, const player::Rendering& rendering,
                     std::vector<std::string>& written);
std::string writeStems(const std::string& textPath, const player::Rendering& rendering,
                       std::vector<std::string>& written);
std::string writeVgmLog(const std::string& path, const std::string& bytes,
                        std::vector<std::string>& written);

// The register log's title: the text's file name without its extension
// ("dir/song.txt" gives "song", "dir/.txt" gives "").
std::string vgmTitle(const std::string& textPath);

// The default names beside the text: song.txt gives song.preview.wav,
// song.vgm and song.preview.ch9.wav.
std::string defaultWavPath(const std::string& textPath);
std::string defaultVgmPath(const std::string& textPath);
std::string stemPath(const std::string& textPath, char letter);

// The same for a step among others, in a batch or after a conversion: the
// written paths and the figure go into the outcome's report, a problem into
// its message; `finished` is the message on success.
FileOutcome previewOutcome(const PreviewOptions& options, const std::string& textPath,
                           const PreviewRun& run, const std::string& finished);

// The sound to compare with: any sound file (as --convert reads it), mixed to mono.
std::string readComparisonSound(const std::string& path, std::vector<std::int16_t>& samples);

}  // namespace steps
