/*
 * Both extension lists are function-local statics, built once on first use; the dialog pattern and
 * the FFmpeg test are derived from them. soundFilePatterns joins libsndfile's list, then FFmpeg's.
 * hasFfmpegExtension looks only at FFmpeg's list.
 */
#include "sound/sound_file_names.h"

#include <algorithm>
#include <cctype>

namespace sound {

const std::vector<std::string>& sndfileExtensions() {
  static const std::vector<std::string> extensions = {"wav", "flac", "ogg",  "oga",  "opus",
                                                      "mp3", "aif",  "aiff", "aifc", "caf",
                                                      "w64", "rf64", "au"};
  return extensions;
}

const std::vector<std::string>& ffmpegExtensions() {
  static const std::vector<std::string> extensions = {
      "m4a", "m4b",  "mp4", "aac",  "alac", "wma", "asf", "ac3", "eac3", "mka",
      "mkv", "webm", "avi", "mov",  "3gp",  "amr", "ape", "wv",  "mpc",  "tta",
      "dts", "mp2",  "mpg", "mpeg", "ts",   "ogv", "flv", "wmv", "m4v"};
  return extensions;
}

std::string soundFilePatterns() {
  std::string patterns;
  for (const auto* list : {&sndfileExtensions(), &ffmpegExtensions()})
    for (const std::string& extension : *list)
      patterns += (patterns.empty() ? "*." : " *.") + extension;
  return patterns;
}

bool hasFfmpegExtension(std::string_view path) {
  // Dots and slashes are searched together, so in "a.b/file" the last hit is '/', and the path
  // counts as having no extension.
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string_view::npos || path[dot] != '.') return false;
  // "song.M4A" gives "M4A", lowercased to "m4a" and found; "song." gives an empty extension, which
  // matches nothing.
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto& list = ffmpegExtensions();
  return std::find(list.begin(), list.end(), extension) != list.end();
}

}  // namespace sound
