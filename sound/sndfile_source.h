#pragma once
// Sound files through libsndfile, the first reader: WAV of every sample
// format, FLAC, Ogg Vorbis and Opus, MP3, AIFF, CAF, ... Uncompressed and
// lossless files must hold every frame their header declares; for lossy ones
// (MP3, Vorbis, Opus) the declared length is an estimate, and every frame that
// decodes is taken.

#include "sound/sample_source.h"

namespace sound {

OpenedSource openWithSndfile(const SoundInput& input);

}  // namespace sound
