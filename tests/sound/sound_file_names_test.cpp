/*
 * Checks the extension helpers: ffmpeg's extensions must match in any case and only as the name's
 * final suffix, and the pattern string must list wav and flac first. It also checks that the
 * hand-written shell completion holds every extension from both lists.
 */
#include "sound/sound_file_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(SoundFileNames, FfmpegsNamesAreKnownInAnyCaseAndOnlyAtTheEnd) {
  for (const char* name : {"talk.m4a", "TALK.M4A", "dir.x/clip.WebM", "a.b.mkv", "film.mov"})
    EXPECT_TRUE(sound::hasFfmpegExtension(name)) << name;
  // "a.m4a/b" ends in a folder part, while "m4a" and "dot." have no suffix after a dot.
  for (const char* name : {"song.wav", "song.flac", "song.vgm", "song.txt", "m4a", "a.m4a/b",
                           "song.44k.wav", "noext", "dot."})
    EXPECT_FALSE(sound::hasFfmpegExtension(name)) << name;
  const std::string patterns = sound::soundFilePatterns();
  EXPECT_EQ(patterns.rfind("*.wav *.flac ", 0), 0u);
  EXPECT_NE(patterns.find(" *.m4a "), std::string::npos);
}

// The shell's completion lists the same names, by hand: it must not drift.
TEST(SoundFileNames, TheShellCompletionOffersEveryOne) {
  std::ifstream in(TONALYX_COMPLETION);
  const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto start = script.find("_tonalyx_tools_sound_files='@(");
  ASSERT_NE(start, std::string::npos);
  std::string list = "|";
  // 30 is the length of the marker "_tonalyx_tools_sound_files='@(", so list is the text between
  // it and ")'". Bars at both ends let each extension be matched whole, as in "|m4a|".
  list.append(script, start + 30, script.find(")'", start) - start - 30).append("|");
  for (const auto* names : {&sound::sndfileExtensions(), &sound::ffmpegExtensions()})
    for (const std::string& extension : *names)
      EXPECT_NE(list.find(std::string("|").append(extension).append("|")), std::string::npos)
          << extension;
}

}  // namespace
