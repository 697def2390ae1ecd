#pragma once
// The names of the sound files the reader takes, by their extension: one list
// for the tools' folders and the windows' open dialogs.

#include <string>
#include <string_view>
#include <vector>

namespace sound {

// Lower case, without the dot: first what libsndfile reads, then what only
// FFmpeg's libraries do (compressed sound and the sound of videos).
const std::vector<std::string>& sndfileExtensions();
const std::vector<std::string>& ffmpegExtensions();

// "*.wav *.flac ...": every extension above, for a file dialog's filter.
std::string soundFilePatterns();

// Whether the path ends in one of FFmpeg's extensions, in any case.
bool hasFfmpegExtension(std::string_view path);

}  // namespace sound
