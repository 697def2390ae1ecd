// The names and files of the chip preview, which the tools and the studio
// write through the same calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "steps/preview_step.h"
#include "support/temp_dir.h"
#include "track/file_messages.h"

namespace steps {
namespace {

// The title is the last path component with its final extension cut off: a dot in a folder name
// ("a.b/") is not an extension, a leading dot stays (".hidden"), and a name that is only an
// extension (".txt") leaves an empty title.
TEST(PreviewFiles, NamesComeFromTheTextsPathUpToItsExtension) {
  const struct {
    const char* text;
    const char* title;
    const char* wav;
    const char* vgm;
  } cases[] = {
      {"dir/song.txt", "song", "dir/song.preview.wav", "dir/song.vgm"},
      {"song", "song", "song.preview.wav", "song.vgm"},
      {"a.b/song", "song", "a.b/song.preview.wav", "a.b/song.vgm"},
      {"dir/.hidden.txt", ".hidden", "dir/.hidden.preview.wav", "dir/.hidden.vgm"},
      {"dir/.txt", "", "dir/.preview.wav", "dir/.vgm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vgmTitle(c.text), c.title) << c.text;
    EXPECT_EQ(defaultWavPath(c.text), c.wav) << c.text;
    EXPECT_EQ(defaultVgmPath(c.text), c.vgm) << c.text;
  }
  // A stem puts ".ch" and the channel letter between ".preview" and ".wav".
  EXPECT_EQ(stemPath("dir/song.txt", 'a'), "dir/song.preview.cha.wav");
}

TEST(PreviewFiles, EachFileIsWrittenWholeOrNamedInTheProblem) {
  testing_support::TempDir dir;
  player::Timeline timeline;
  // An empty string means the text was laid out; its two channels are 1 and 4, on CRLF lines.
  ASSERT_EQ(layOutText("1 O4L4C\r\n4 O4L4E\r\n", "song", 120, 0, timeline), "");
  player::ChannelSet all{};
  all.fill(true);
  const player::Rendering rendering = player::renderTimeline(timeline, {}, all, true);
  std::vector<std::string> written;
  const std::string text = dir.file("song.txt");
  // Each writer appends the paths it wrote to `written`, in call order.
  ASSERT_EQ(writeMix(defaultWavPath(text), rendering, written), "");
  ASSERT_EQ(writeStems(text, rendering, written), "");
  ASSERT_EQ(writeVgmLog(defaultVgmPath(text), "Vgm ", written), "");
  // The stems appear only for the channels the text uses, 1 then 4.
  EXPECT_EQ(written, (std::vector<std::string>{
                         dir.file("song.preview.wav"), dir.file("song.preview.ch1.wav"),
                         dir.file("song.preview.ch4.wav"), dir.file("song.vgm")}));
  for (const std::string& path : written) EXPECT_TRUE(std::filesystem::exists(path)) << path;

  const std::string nowhere = dir.file("no/such/folder/song.vgm");
  EXPECT_EQ(writeVgmLog(nowhere, "Vgm ", written), nowhere + ": " + track::kCannotCreateFile);
  EXPECT_EQ(written.size(), 4u);
  // An unknown command gives a message that starts with the name passed and the line number.
  EXPECT_EQ(layOutText("1 O4L4Z\r\n", "bad", 120, 0, timeline).rfind("bad:1:", 0), 0u);
}

}  // namespace
}  // namespace steps
