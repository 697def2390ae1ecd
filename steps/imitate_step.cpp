/*
 * Turns a conversion's controls into imitation settings and runs a sound file through reading,
 * mixing to mono, imitating and writing. Every result comes back as a FileOutcome: the caller's
 * finished or stopped text, or an error line naming the path. Writing comes last, so neither file
 * is touched while reading or imitating can still fail.
 */
#include "steps/imitate_step.h"

#include <filesystem>
#include <vector>

#include "sound/sound_reader.h"
#include "track/whole_file.h"

namespace steps {
namespace {

// Prefixes the whole-file writer's problem with the path, so the result is one line ready for a
// FileOutcome message.
std::string writeText(const std::string& path, const std::string& text) {
  if (std::string problem = track::writeWholeFile(path, text.data(), text.size()); !problem.empty())
    return path + ": " + problem;
  return {};
}

}  // namespace

std::string imitateSettingsFrom(const generator::GenerationControls& controls,
                                imitate::ImitateSettings& settings) {
  // Only the settings are wanted from readGenerationSettings, so the copy gets a fixed path and
  // the path handed back is dropped.
  generator::GenerationControls checked = controls;
  checked.pathText = "imitated.dat";
  generator::GenerationSettings read;
  std::string ignoredPath;
  if (generator::SettingsRefusal refusal =
          generator::readGenerationSettings(checked, read, ignoredPath);
      refusal.refused())
    return refusal.message;
  settings.chip = read.soundSource;
  settings.channels = read.channelCount;
  settings.tempo = read.tempo;
  settings.compensation = read.compensation;
  // Taken from the controls through selectedSoundingUnit rather than from the settings just read.
  settings.unit = generator::selectedSoundingUnit(controls);
  // A percentage becomes a factor: 100 gives 1.0 and 150 gives 1.5.
  settings.gain = read.volumePercent / 100.0;
  return {};
}

std::string wavesPathFor(const std::string& mmlPath) {
  // std::filesystem replaces only the last extension, so song.txt gives song.waves, and a path
  // without one gets .waves appended.
  return std::filesystem::path(mmlPath).replace_extension(".waves").string();
}

std::string imitatedTextPath(const std::string& soundPath) {
  return std::filesystem::path(soundPath).replace_extension(".txt").string();
}

FileOutcome imitateToText(const std::string& soundPath, const std::string& mmlPath,
                          const imitate::ImitateSettings& settings, imitate::ImitateHost* host,
                          const std::string& finished, const std::string& stopped) {
  const sound::SoundSamples sound = sound::readSound(soundPath);
  // The reader's error carries no path, so it is added here.
  if (!sound.error.empty()) return {false, soundPath + ": " + sound.error, {}, {}};
  const std::vector<std::int16_t> samples = sound::mixToMono(sound);
  imitate::Imitation imitation;
  switch (imitate::imitateSound(samples, settings, host, imitation)) {
    case imitate::ImitateStatus::stopped:
      return {false, stopped, {}, {}};
    case imitate::ImitateStatus::tooLong:
      return {false, soundPath + ": the sound is longer than an hour", {}, {}};
    case imitate::ImitateStatus::done:
      break;
  }
  // The waveform file is written only when the imitation produced waveforms. It goes before the
  // MML text, so a failure here leaves the text unwritten.
  if (!imitation.waveforms.empty())
    if (std::string problem =
            writeText(wavesPathFor(mmlPath), imitate::waveformFileText(imitation.waveforms));
        !problem.empty())
      return {false, problem, {}, {}};
  if (std::string problem = writeText(mmlPath, imitation.mml); !problem.empty())
    return {false, problem, {}, {}};
  return {true, finished, {}, {}};
}

}  // namespace steps
