/*
 * Takes the --plot family of options out of a command line and draws PNG pictures once an analysis
 * or conversion is done. A picture is either a spectrogram with the analysed voices, or a piano
 * roll of what the chip plays, optionally drawn over a sound's spectrogram; an imitation gets
 * both. takeOptions() removes its own options and leaves the rest for the tool's parser, and
 * prepare() sets up the Qt application used for painting, but only when a picture is wanted. Each
 * draw method reads the sound (whole, or the part set in part_) and its notes or tracks, renders
 * them at the chosen size and writes the PNG. It returns an error line beginning with the tool's
 * name, or an empty string.
 */
#include "steps/plot_step.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "generator/settings.h"
#include "steps/preview_step.h"
#include "track/path_rules.h"
#include "view/pictures.h"
#include "view/png_file.h"
#include "view/sound_input.h"
#include "view/timeline_notes.h"
#include "view/voice_tracks.h"

namespace steps {
namespace {

// Upper bound for both width and height; the lower bounds come from view::kMinWidth and
// view::kMinHeight.
constexpr int kMaxSide = 4000;

constexpr char kSpectrogramHelp[] =
    "\n"
    "Picture:\n"
    "  --plot[=FILE]   After the analysis, draw the sound's spectrogram with the six\n"
    "                  voices on it as a PNG picture: FILE, or beside the track file\n"
    "                  (song.spectrogram.png for song.dat).\n"
    "  --plot-size WxH The picture's size in pixels, from 320x200 to 4000x4000;\n"
    "                  1600x900 by default. Implies --plot.\n"
    "A picture that cannot be drawn or written gives exit status 1, its reason on\n"
    "standard error and the old picture untouched; the track file is written then.\n"
    "\n"
    "  tonalyx-cli --unit 60 --plot voice.wav\n";

constexpr char kPianoRollHelp[] =
    "\n"
    "Picture:\n"
    "  --plot[=FILE]         After the conversion, draw what the chip plays as a\n"
    "                        piano roll, a PNG picture: FILE, or beside the MML text\n"
    "                        (song.pianoroll.png for song.txt).\n"
    "  --plot-size WxH       The picture's size in pixels, from 320x200 to\n"
    "                        4000x4000; 1600x900 by default. Implies --plot.\n"
    "  --plot-over SOUND     Draw the spectrogram of SOUND (any sound file) beneath\n"
    "                        the notes. Implies --plot.\n"
    "A picture that cannot be drawn or written gives exit status 1, its reason on\n"
    "standard error and the old picture untouched; the MML text is written then.\n"
    "\n"
    "  scorvane-cli --plot --plot-over voice.wav voice.dat\n";

// Accepts one to four digits only, so atoi cannot overflow and signs or spaces are refused. "0400"
// gives 400, while "12345" fails on its length before any range check.
bool parseSide(const std::string& text, int low, int& value) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::atoi(text.c_str());
  return value >= low && value <= kMaxSide;
}

// Qt's notes about its own setup (no runtime folder, say) are not the tool's
// messages; only its errors get through.
void keepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Painting text takes a QGuiApplication; without a display, the offscreen one.
class PaintingApplication {
 public:
  // The message handler goes in first, so notes raised while the application is made are already
  // filtered. The platform is forced to offscreen only when the user set none, and before
  // construction, since Qt reads it then. An existing application is reused rather than replaced.
  PaintingApplication() {
    qInstallMessageHandler(keepQtNotesQuiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QGuiApplication::instance() == nullptr)
      app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }

 private:
  // Qt keeps references to argc and argv for the application's whole life. These members are
  // declared before app_, so they are destroyed after it.
  int argc_ = 1;
  // A writable array, because argv must be char** and a string literal is const.
  char name_[8] = "picture";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

std::string fileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string analysisTitle(const analyser::AnalysisControls& controls, const std::string& wavPath,
                          const view::VoiceTracks& tracks) {
  const analyser::AnalysisSettings settings = analyser::readAnalysisSettings(controls);
  // Gives titles such as "voice.wav  —  1/60 s frames, stagger off, one pass, 1234 frames".
  return fileName(wavPath) + "  \u2014  1/" + std::to_string(tracks.unit) + " s frames, stagger " +
         (tracks.staggered ? "on" : "off") + ", " +
         (settings.passCount > 1 ? "optimised (4 passes)" : "one pass") + ", " +
         std::to_string(tracks.frames) + " frames";
}

std::string conversionTitle(const generator::PlayedTrack& played, const std::string& mmlPath,
                            const std::string& chip, const std::string& over) {
  const generator::GenerationSettings& s = played.settings;
  std::string title = fileName(mmlPath) + "  \u2014  " + chip + ", " +
                      std::to_string(s.channelCount) + " channels, tempo " +
                      std::to_string(s.tempo) + ", volume " + std::to_string(s.volumePercent) +
                      " %, 1/" + std::to_string(s.soundingUnit) + " s frames" +
                      (s.detune != 0 ? ", detune" : "");
  // The sound under the notes is named only when one is drawn.
  if (!over.empty()) title += ", over " + fileName(over);
  return title;
}

std::string imitationTitle(const imitate::ImitateSettings& s, const std::string& mmlPath,
                           const std::string& chip, const std::string& soundPath) {
  return fileName(mmlPath) + "  \u2014  " + chip + " imitating the sound, " +
         std::to_string(s.channels) + " channels, tempo " + std::to_string(s.tempo) + ", 1/" +
         std::to_string(s.unit) + " s frames" + (s.detune ? ", detune" : "") +
         (soundPath.empty() ? "" : ", over " + fileName(soundPath));
}

}  // namespace

// Reads the MML text, lays it out into a player timeline at the given tempo and compensation, and
// turns that into piano-roll notes. On any error, roll is left as it was.
std::string notesOfText(const std::string& mmlPath, int tempo, int compensation,
                        view::PianoRollNotes& roll) {
  std::string text;
  if (std::string error = readInputFile(mmlPath, text); !error.empty()) return error;
  player::Timeline timeline;
  if (std::string error = layOutText(text, mmlPath, tempo, compensation, timeline); !error.empty())
    return error;
  roll = view::notesOfTimeline(timeline);
  return {};
}

bool parsePlotSize(const std::string& text, int& width, int& height) {
  // Splits at the first 'x'. "1600x900" gives 1600 and 900, while "1600x900x2" fails because
  // "900x2" is not all digits, and "x900" fails on its empty width.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return parseSide(text.substr(0, x), view::kMinWidth, width) &&
         parseSide(text.substr(x + 1), view::kMinHeight, height);
}

PlotStep::PlotStep(const char* tool, bool allowOver) : tool_(tool), allowOver_(allowOver) {}

// With given options, --plot-over is accepted only when those options already name a sound.
PlotStep::PlotStep(const char* tool, const PlotOptions& options)
    : tool_(tool), allowOver_(!options.over.empty()), options_(options) {}

bool PlotStep::takeValue(const std::string& name, const std::string& value) {
  // Any of these options asks for a picture, even one whose value is then refused.
  options_.wanted = true;
  if (name == "plot") {
    // The empty path is still stored; the error alone makes the call fail.
    if (value.empty()) error_ = "--plot= needs a file name";
    options_.path = value;
  } else if (name == "plot-size") {
    if (!parsePlotSize(value, options_.width, options_.height))
      error_ = "--plot-size must be WIDTHxHEIGHT, from 320x200 to 4000x4000, not '" + value + "'";
  } else {
    if (value.empty()) error_ = "--plot-over needs a sound file";
    options_.over = value;
  }
  return error_.empty();
}

// Walks argv, keeping argv[0], every word after "--" (and "--" itself) and every word not starting
// with "--plot" for the tool's own parser. A value comes after '=' or as the next word. The walk
// stops at the first error, with error_ set and the later words left out of the result.
std::vector<const char*> PlotStep::takeOptions(int argc, char** argv) {
  std::vector<const char*> rest;
  bool ended = false;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    // rfind at position 0 is a starts-with test.
    if (i == 0 || ended || word.rfind("--plot", 0) != 0) {
      ended = ended || (i > 0 && word == "--");
      rest.push_back(argv[i]);
      continue;
    }
    const auto equals = word.find('=');
    // "--plot-size=800x600" has '=' at 11, so substr(2, 9) gives "plot-size". Without '=', npos
    // takes the rest of the word.
    const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
    // A bare --plot keeps the default path beside the output, whereas "--plot=" with an empty
    // value goes on to takeValue and is refused.
    if (name == "plot" && equals == std::string::npos) {
      options_.wanted = true;
      continue;
    }
    // Words like "--plotting", or --plot-over where it is not allowed, are passed on so the tool
    // reports them as unknown.
    if (name != "plot" && name != "plot-size" && !(name == "plot-over" && allowOver_)) {
      rest.push_back(argv[i]);  // the tool's parser names it
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next word is taken as the value whatever it looks like, so "--plot-size --plot" takes
      // "--plot" as the size.
      value = argv[++i];
    } else {
      error_ = "option --" + name + " needs a value";
      break;
    }
    if (!takeValue(name, value)) break;
  }
  return rest;
}

const char* PlotStep::help() const {
  // The piano-roll help is shown exactly when --plot-over is accepted.
  return allowOver_ ? kPianoRollHelp : kSpectrogramHelp;
}

std::string PlotStep::fail(const std::string& what, const std::string& path,
                           const std::string& reason) const {
  // Gives, for example, "scorvane-cli: cannot write the picture song.pianoroll.png: reason".
  return tool_ + ": " + what + " " + path + ": " + reason;
}

std::string PlotStep::readPictureSound(const std::string& path, view::MonoSound& sound) const {
  if (part_.whole()) return view::readSound(path, sound);
  return view::readSoundPart(path, part_.startSeconds, part_.endSeconds, sound);
}

void PlotStep::prepare() {
  // Made once and shared; later calls keep the same application.
  if (options_.wanted && !painting_) painting_ = std::make_shared<PaintingApplication>();
}

std::string PlotStep::drawSpectrogram(const analyser::AnalysisControls& controls,
                                      const std::string& soundPath,
                                      const std::string& trackPath) const {
  const std::string wavPath = track::trimTrailingWhitespace(soundPath);
  // Without --plot=FILE, the last four characters of the track path are replaced, so song.dat
  // gives song.spectrogram.png.
  const std::string target = options_.path.empty()
                                 ? track::replaceLastCharacters(trackPath, 4, ".spectrogram.png")
                                 : options_.path;
  view::MonoSound sound;
  std::string error = readPictureSound(wavPath, sound);
  // Every failure returns before writePng, so an existing picture at the target is kept.
  if (!error.empty()) return fail("cannot draw the picture of", wavPath, error);
  view::VoiceTracks tracks;
  error = view::readVoiceTracks(trackPath, tracks);
  if (!error.empty()) return fail("cannot draw the voices of", trackPath, error);
  const QImage image =
      view::drawSpectrogramPicture(sound, tracks, analysisTitle(controls, wavPath, tracks),
                                   QSize(options_.width, options_.height));
  error = view::writePng(image, target);
  if (!error.empty()) return fail("cannot write the picture", target, error);
  return {};
}

std::string PlotStep::drawPianoRoll(const generator::PlayedTrack& played,
                                    const std::string& mmlPath, std::string over,
                                    std::string target) const {
  // The target comes from the argument first, then --plot=FILE, then beside the MML text.
  if (target.empty())
    target = options_.path.empty() ? track::replaceLastCharacters(mmlPath, 4, ".pianoroll.png")
                                   : options_.path;
  // A sound passed in takes precedence over --plot-over.
  if (over.empty()) over = options_.over;
  view::MonoSound sound;
  if (!over.empty()) {
    const std::string error = readPictureSound(over, sound);
    if (!error.empty()) return fail("cannot draw beneath the notes", over, error);
  }
  const view::PianoRollNotes roll = view::collectNotes(played);
  // With no sound, a null pointer is passed and the notes are drawn on their own.
  const QImage image = view::drawPianoRollPicture(roll, over.empty() ? nullptr : &sound,
                                                  conversionTitle(played, mmlPath, roll.chip, over),
                                                  QSize(options_.width, options_.height));
  const std::string error = view::writePng(image, target);
  if (!error.empty()) return fail("cannot write the picture", target, error);
  return {};
}

std::string PlotStep::drawImitation(const imitate::ImitateSettings& settings,
                                    const std::string& soundPath,
                                    const std::string& mmlPath) const {
  // An imitation gives two pictures: --plot=FILE names only the spectrogram, while the piano roll
  // always goes beside the MML text.
  const std::string spectrogramPath =
      options_.path.empty() ? track::replaceLastCharacters(mmlPath, 4, ".spectrogram.png")
                            : options_.path;
  const std::string rollPath = track::replaceLastCharacters(mmlPath, 4, ".pianoroll.png");
  view::MonoSound sound;
  std::string error = readPictureSound(soundPath, sound);
  if (!error.empty()) return fail("cannot draw the picture of", soundPath, error);
  view::PianoRollNotes roll;
  error = notesOfText(mmlPath, settings.tempo, settings.compensation, roll);
  if (!error.empty()) return fail("cannot draw the notes of", mmlPath, error);
  const QSize size(options_.width, options_.height);
  // Empty voice tracks give the bare spectrogram of the sound.
  const QImage spectrogram = view::drawSpectrogramPicture(
      sound, view::VoiceTracks{},
      fileName(soundPath) + "  \u2014  imitated in " + fileName(mmlPath), size);
  // The spectrogram is written first, so it stays even when the piano roll then fails.
  error = view::writePng(spectrogram, spectrogramPath);
  if (!error.empty()) return fail("cannot write the picture", spectrogramPath, error);
  // The notes are drawn over the same sound, which also names it in the title.
  return writeImitatedNotes(roll, settings, mmlPath, &sound, soundPath, rollPath);
}

std::string PlotStep::drawImitatedNotes(const view::PianoRollNotes& roll,
                                        const imitate::ImitateSettings& settings,
                                        const std::string& mmlPath,
                                        const std::string& target) const {
  // Without a sound, the roll has nothing beneath it and the title names no sound.
  return writeImitatedNotes(roll, settings, mmlPath, nullptr, {}, target);
}

std::string PlotStep::writeImitatedNotes(const view::PianoRollNotes& roll,
                                         const imitate::ImitateSettings& settings,
                                         const std::string& mmlPath, const view::MonoSound* under,
                                         const std::string& soundPath,
                                         const std::string& target) const {
  // Shared by drawImitation and drawImitatedNotes; only the sound beneath and its name in the
  // title differ between them.
  const QImage image = view::drawPianoRollPicture(
      roll, under, imitationTitle(settings, mmlPath, roll.chip, soundPath),
      QSize(options_.width, options_.height));
  const std::string error = view::writePng(image, target);
  if (!error.empty()) return fail("cannot write the picture", target, error);
  return {};
}

}  // namespace steps
