#pragma once
// Sound files libsndfile does not read, through FFmpeg's libavformat and
// libavcodec: AAC and ALAC in MP4/M4A, WMA, AC-3, Opus and Vorbis in any
// container, and the sound track of a video (its first audio stream). The
// decoder drops the encoder's delay and padding where the file states them,
// so that the sound lines up with what was encoded. FFmpeg's log never
// reaches the user.

#include "sound/sample_source.h"

namespace sound {

// Opens the first audio stream of the file. A file with none gets an error,
// as does one FFmpeg does not take at all.
OpenedSource openWithFfmpeg(const SoundInput& input);

// The delay of the usual MP3 encoder and the decoder's own, in frames: taken
// off the start of an MP3 that does not state its delay, so that it lines up
// as a stated one does.
inline constexpr int kUsualMp3Delay = 576 + 529;

// True for a bare MP3 file whose first frame states no encoder delay.
bool mp3LeavesDelayUnstated(const SoundInput& input);

}  // namespace sound
