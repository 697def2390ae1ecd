#pragma once
// The road beside the plain conversion: a sound straight to MML text by
// imitating it with the chip's own sounds (imitate/), as tonalyx-cli --mml
// --imitate and the studio's "Imitate the sound" run it. For the SCC the
// waveforms the text plays go into a file beside it (song.txt gives
// song.waves) in the format scorvane-render --waves reads.

#include <string>

#include "generator/settings.h"
#include "imitate/imitate.h"
#include "steps/file_outcome.h"

namespace steps {

// The imitation's settings from the conversion's controls: the chip, the
// channels, the tempo, the compensation, the sounding unit and the volume
// keep their meaning. Returns the conversion's own refusal of a setting,
// empty when all are good.
std::string imitateSettingsFrom(const generator::GenerationControls& controls,
                                imitate::ImitateSettings& settings);

// song.txt gives song.waves.
std::string wavesPathFor(const std::string& mmlPath);
// Where the text of an imitated sound goes: its path with the extension
// replaced, talk.flac giving talk.txt.
std::string imitatedTextPath(const std::string& soundPath);

// Reads the sound at `soundPath` (any sound file, mixed to mono) and imitates
// it into `imitation`, as imitateToText() does before it writes.
FileOutcome imitateSoundFile(const std::string& soundPath, const imitate::ImitateSettings& settings,
                             imitate::ImitateHost* host, imitate::Imitation& imitation,
                             const std::string& finished, const std::string& stopped);

// Reads the sound at `soundPath` (any sound file, mixed to mono), imitates it
// and writes the text at `mmlPath` and, for the SCC, the waveforms beside it.
// The message is `finished` on success, `stopped` when the host stopped it.
// Nothing is written unless the whole imitation succeeded.
FileOutcome imitateToText(const std::string& soundPath, const std::string& mmlPath,
                          const imitate::ImitateSettings& settings, imitate::ImitateHost* host,
                          const std::string& finished, const std::string& stopped);

}  // namespace steps
