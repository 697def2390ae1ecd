#pragma once
// tonalyx-cli --convert: any sound file brought to the bytes of a 44,100 Hz
// 16-bit WAV file for the analysis job, and the names of what it writes.

#include <string>
#include <vector>

#include "sound/sound_reader.h"

namespace steps {

struct ConvertedSound {
  std::string waveBytes;  // a WAV file the analysis job reads as it reads a file
  // True when the file already was such a WAV (44,100 Hz, 16-bit PCM, one or
  // two channels): its own bytes, untouched.
  bool passedThrough = false;
  std::vector<std::int16_t> samples;  // the converted samples, when not passed through
  int channels = 0;
  std::string error;  // one line; empty on success
};

// Reads the file at `path`, or the part of it asked for. No more than the
// analysis can take is converted: a longer sound stops one frame past ten
// minutes, which the job then refuses. A part is always converted, even of a
// WAV the analysis would take as it is.
ConvertedSound convertSound(const std::string& path, const sound::SoundPart& part = {});

// The input path with its extension replaced: talk.flac gives talk.dat, and
// a.b/talk gives a.b/talk.dat.
std::string convertedTrackPath(const std::string& path);
// Where --keep-wav puts the converted sound: talk.flac gives talk.44k.wav.
std::string keptWavePath(const std::string& path);
bool isKeptWave(const std::string& path);

// For a file the analysis found to be a sound in another form: when
// libsndfile or FFmpeg can read it, a line saying what the file is and that --convert
// takes it; else empty.
std::string convertHint(const std::string& path);

}  // namespace steps
