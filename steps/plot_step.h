#pragma once
// The pictures of the command-line tools: the --plot options, taken out of the
// command line before the tool's own parser sees it, and the step that draws
// and writes a picture after a successful run.
//
//   --plot[=FILE]        draw the picture, to FILE or beside the tool's output
//   --plot-size WxH      its size in pixels, 1600x900 by default
//   --plot-over SOUND    (scorvane-cli) a sound's spectrogram beneath the notes
//
// --plot-size and --plot-over imply --plot. The options are recognised up to
// "--", wherever they stand; a word right after another option is taken as a
// picture option too, as no tool option takes a value that starts with "--plot".

#include <memory>
#include <string>
#include <vector>

#include "analyser/analysis_job.h"
#include "generator/conversion.h"
#include "imitate/imitate.h"
#include "sound/sound_reader.h"
#include "view/piano_roll_notes.h"
#include "view/sound_input.h"

namespace steps {

struct PlotOptions {
  bool wanted = false;
  std::string path;  // empty: beside the output
  int width = 1600, height = 900;
  std::string over;  // a sound to draw beneath the piano roll
};

class PlotStep {
 public:
  // `tool` names the program in messages; `allowOver` accepts --plot-over.
  PlotStep(const char* tool, bool allowOver);
  // The step with its options given as values, for a program that takes them
  // from elsewhere than a command line.
  PlotStep(const char* tool, const PlotOptions& options);

  // The command line without the picture options, argv[0] first. When they
  // are malformed, usageError() says why.
  std::vector<const char*> takeOptions(int argc, char** argv);
  const std::string& usageError() const { return error_; }
  bool wanted() const { return options_.wanted; }
  const PlotOptions& options() const { return options_; }
  // The options' part of --help.
  const char* help() const;

  // The part of each sound that was analysed (tonalyx-cli --start, --end): the
  // pictures are drawn over that part alone.
  void setSoundPart(const sound::SoundPart& part) { part_ = part; }

  // Sets up painting; call it once, on the main thread, before any drawing
  // (drawing may then run on worker threads of a batch).
  void prepare();

  // After the analysis: the spectrogram of the sound at `soundPath` with the
  // voices of the track file. Returns the error line, empty on success.
  std::string drawSpectrogram(const analyser::AnalysisControls& controls,
                              const std::string& soundPath, const std::string& trackPath) const;
  // After the conversion: what the chip plays, as a piano roll, over the
  // spectrogram of `over` (the --plot-over sound when empty). `target` empty
  // means beside the MML text, or the --plot file. Returns the error line.
  std::string drawPianoRoll(const generator::PlayedTrack& played, const std::string& mmlPath,
                            std::string over = {}, std::string target = {}) const;
  // After an imitation, which makes no track file: the spectrogram of the
  // sound alone (to the --plot file, or song.spectrogram.png beside the text)
  // and the notes of the text at `mmlPath` as a piano roll over it
  // (song.pianoroll.png). Returns the error line.
  std::string drawImitation(const imitate::ImitateSettings& settings, const std::string& soundPath,
                            const std::string& mmlPath) const;
  // The notes of an imitated text alone, as a piano roll at `target`.
  std::string drawImitatedNotes(const view::PianoRollNotes& roll,
                                const imitate::ImitateSettings& settings,
                                const std::string& mmlPath, const std::string& target) const;

 private:
  bool takeValue(const std::string& name, const std::string& value);
  std::string fail(const std::string& what, const std::string& path,
                   const std::string& reason) const;
  std::string readPictureSound(const std::string& path, view::MonoSound& sound) const;
  std::string writeImitatedNotes(const view::PianoRollNotes& roll,
                                 const imitate::ImitateSettings& settings,
                                 const std::string& mmlPath, const view::MonoSound* under,
                                 const std::string& soundPath, const std::string& target) const;

  std::string tool_;
  bool allowOver_;
  std::shared_ptr<void> painting_;  // the QGuiApplication, when this step made it
  PlotOptions options_;
  sound::SoundPart part_;
  std::string error_;
};

// The notes of the MML text at `mmlPath`, played at `tempo` and `compensation`,
// as the piano roll draws them. Returns the problem, empty on success.
std::string notesOfText(const std::string& mmlPath, int tempo, int compensation,
                        view::PianoRollNotes& roll);

// "1600x900" into its two numbers; false unless both are whole numbers in range.
bool parsePlotSize(const std::string& text, int& width, int& height);

}  // namespace steps
