#pragma once
// The studio's private folder, where the analysis and the generator write the
// track file and the MML text of the opened sound. Saving and exporting copy
// those files out, so what the studio saves is what the tools wrote, byte for
// byte.

#include <string>

namespace studio {

class WorkFolder {
 public:
  WorkFolder();   // a fresh folder under the system's temporary folder
  ~WorkFolder();  // removes it with everything in it
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // False when the folder could not be made (an unusable TMPDIR): then the
  // paths below are empty, which every writer refuses, rather than names at
  // the root of the file system.
  bool valid() const { return !path_.empty(); }
  std::string trackPath() const { return inside("sound.dat"); }
  std::string mmlPath() const { return inside("sound.txt"); }
  // Where a new analysis writes, so that the kept track stays whole until
  // the new one has succeeded.
  std::string nextTrackPath() const { return inside("next.dat"); }
  // Where the folder was to be made, for the message that says it could not.
  const std::string& parent() const { return parent_; }

 private:
  std::string inside(const char* name) const {
    return valid() ? path_ + "/" + name : std::string();
  }
  std::string parent_;
  std::string path_;
};

// Where the tools put their outputs for `soundPath`, as tonalyx-cli --convert
// --mml names them: the extension replaced ("song.flac" gives "song.dat" and
// "song.txt").
std::string mmlPathFor(const std::string& soundPath);
std::string trackPathFor(const std::string& soundPath);

// Copies the file at `from` to `to` as the tools write theirs: whole, under a
// temporary name renamed into place, an old file kept on failure. Returns an
// error text naming `to`, empty on success.
std::string copyWhole(const std::string& from, const std::string& to);

}  // namespace studio
