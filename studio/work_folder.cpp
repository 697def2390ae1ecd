/*
 * Keeps a private temporary folder for the studio's work, made on construction and removed with
 * everything in it on destruction. It also derives a sound's track and MML paths, and copies files
 * whole, reporting problems as text.
 */
#include "studio/work_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "steps/sound_source.h"
#include "track/path_rules.h"
#include "track/whole_file.h"

namespace studio {

WorkFolder::WorkFolder() {
  const char* fromEnvironment = std::getenv("TMPDIR");
  // parent_ uses TMPDIR when it is set and not empty, and /tmp otherwise.
  parent_ = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/tmp";
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // If no temporary directory can be found, path_ stays unset.
  if (error || folder.empty()) return;
  std::string pattern = folder / "tonalyx-studio-XXXXXX";
  // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder; on failure
  // path_ stays unset.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  // Errors from the removal are ignored, so the destructor does not throw.
  if (valid()) std::filesystem::remove_all(path_, ignored);
}

std::string mmlPathFor(const std::string& soundPath) {
  // The track path's last four characters are replaced by ".txt".
  return track::replaceLastCharacters(trackPathFor(soundPath), 4, ".txt");
}

std::string trackPathFor(const std::string& soundPath) {
  return steps::convertedTrackPath(soundPath);
}

// An empty result means success; any other result is a message that starts with the file
// concerned. The whole file is read into memory before it is written.
std::string copyWhole(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return from + ": cannot be read";
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return from + ": cannot be read";
  const std::string error = track::writeWholeFile(to, bytes.data(), bytes.size());
  return error.empty() ? error : to + ": " + error;
}

}  // namespace studio
