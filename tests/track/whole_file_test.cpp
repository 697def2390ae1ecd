/*
 * Tests readWholeFile and writeWholeFile against real files in a temporary folder. A read must
 * return the contents followed by the requested count of zero bytes and add one block to the
 * BlockList, or else return one of the file_messages texts and add none. A write must replace its
 * target whole or not at all, leave no temporary file beside it, keep a replaced file's mode, and
 * give new files the umask's mode even when many threads write at once. Failures are provoked with
 * a flock held on a second descriptor, read-only permissions, a file-size limit and over-long
 * paths.
 */
#include "track/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "track/file_messages.h"

namespace track {
namespace {

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// Holds a lock on a file the way another of our processes would.
class ForeignLock {
 public:
  // The exclusive flock belongs to this descriptor, so it lasts until the destructor closes it;
  // tests scope the object to control how long the file stays held.
  explicit ForeignLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~ForeignLock() { ::close(fd_); }

 private:
  int fd_;
};

TEST(ReadWholeFile, ReadsContentsFollowedByZeroSlack) {
  TempDir dir;
  writeBytes(dir.file("a.bin"), {1, 2, 3});
  BlockList blocks;
  FileBuffer buffer;
  // The third argument is the slack: the buffer holds the 3 bytes, then 4096 zero bytes from
  // data[3] to data[4098]. The empty string means success.
  EXPECT_EQ(readWholeFile(blocks, dir.file("a.bin"), 4096, buffer), "");
  ASSERT_EQ(buffer.length, 3u);
  EXPECT_EQ(buffer.data[0], 1);
  EXPECT_EQ(buffer.data[2], 3);
  for (int i = 3; i < 3 + 4096; ++i) ASSERT_EQ(buffer.data[i], 0) << i;
  // One successful read adds exactly one entry to the block list.
  EXPECT_EQ(blocks.count(), 1);
}

TEST(ReadWholeFile, EmptyFileGivesOnlySlack) {
  TempDir dir;
  writeBytes(dir.file("empty"), {});
  BlockList blocks;
  FileBuffer buffer;
  // An empty file still gets an allocated buffer holding the 4096 zero bytes, so data is not null
  // and data[4095] is the last slack byte.
  EXPECT_EQ(readWholeFile(blocks, dir.file("empty"), 4096, buffer), "");
  EXPECT_EQ(buffer.length, 0u);
  ASSERT_NE(buffer.data, nullptr);
  EXPECT_EQ(buffer.data[4095], 0);
}

// Only a missing file in an existing folder gives kFileNotFound. A missing folder, a directory, a
// file held by ForeignLock, a 300-character name and the empty path all give kCannotOpenFile.
TEST(ReadWholeFile, TellsOpenFailuresApart) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  writeBytes(dir.file("held"), {1});
  ForeignLock lock(dir.file("held"));
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {dir.file("missing.wav"), kFileNotFound},
      {dir.file("no-such-folder/a.wav"), kCannotOpenFile},
      {dir.file("folder"), kCannotOpenFile},
      {dir.file("held"), kCannotOpenFile},
      {dir.file(std::string(300, 'x')), kCannotOpenFile},
      {"", kCannotOpenFile},
  };
  for (const auto& c : cases) {
    BlockList blocks;
    FileBuffer buffer;
    EXPECT_EQ(readWholeFile(blocks, c.path, 4096, buffer), c.text) << c.path;
    // A failed open must leave the block list empty.
    EXPECT_EQ(blocks.count(), 0);
  }
}

// Both files really exist, so the refusal of tooLong comes from its length alone: fits is 259
// bytes in all and tooLong is 260. This needs the temporary folder's prefix to be shorter than 259
// bytes.
TEST(ReadWholeFile, PathOf260BytesIsNotOpened) {
  TempDir dir;
  const std::string prefix = dir.file("");
  const std::string fits = prefix + std::string(259 - prefix.size(), 'a');
  const std::string tooLong = prefix + std::string(260 - prefix.size(), 'b');
  writeBytes(fits, {7});
  writeBytes(tooLong, {7});
  BlockList blocks;
  FileBuffer buffer;
  EXPECT_EQ(readWholeFile(blocks, fits, 4096, buffer), "");
  EXPECT_EQ(readWholeFile(blocks, tooLong, 4096, buffer), kCannotOpenFile);
}

TEST(ReadWholeFile, NoMemoryForTheBlock) {
  TempDir dir;
  writeBytes(dir.file("a"), std::vector<unsigned char>(100, 1));
  // Built with 4000, the block list is expected to refuse the block this read needs: 100 bytes of
  // file plus 4096 of slack. The length is already set to 100 when allocation fails, while data
  // stays null.
  BlockList blocks(4000);
  FileBuffer buffer;
  EXPECT_EQ(readWholeFile(blocks, dir.file("a"), 4096, buffer), kCannotAllocate);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.length, 100u);
}

TEST(WriteWholeFile, CreatesAndReplaces) {
  TempDir dir;
  const std::string path = dir.file("out.dat");
  const unsigned char first[] = {1, 2, 3, 4};
  const unsigned char second[] = {9};
  EXPECT_EQ(writeWholeFile(path, first, sizeof first), "");
  EXPECT_EQ(readBytes(path), std::vector<unsigned char>(first, first + 4));
  EXPECT_EQ(writeWholeFile(path, second, sizeof second), "");
  EXPECT_EQ(readBytes(path), std::vector<unsigned char>{9});
  // Exactly one entry left in the folder shows that the replacement left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteWholeFile, FailureLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("out.dat");
  writeBytes(path, {5, 5});
  const unsigned char data[] = {1};
  {
    ForeignLock lock(path);
    // The lock is released at the end of this block, so the next case fails for the permissions
    // alone.
    EXPECT_EQ(writeWholeFile(path, data, 1), kCannotCreateFile);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  // With the file read-only the write is refused, and the old two bytes survive.
  EXPECT_EQ(writeWholeFile(path, data, 1), kCannotCreateFile);
  EXPECT_EQ(readBytes(path), (std::vector<unsigned char>{5, 5}));
  EXPECT_EQ(writeWholeFile(dir.file("missing/out.dat"), data, 1), kCannotCreateFile);
  EXPECT_EQ(writeWholeFile(dir.file(std::string(300, 'x')), data, 1), kCannotCreateFile);
  // None of the four failures, including the missing folder and the 300-character name, leaves a
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteWholeFile, WriteThatFailsHalfWayKeepsTheOldFile) {
  // A file-size limit makes the write fail part-way, as a full disk would.
  TempDir dir;
  const std::string path = dir.file("out.dat");
  writeBytes(path, {5, 6});
  const std::vector<unsigned char> big(1 << 20, 1);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails instead, here after 4096 of the 1 MiB.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string text = writeWholeFile(path, big.data(), big.size());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(text, kCannotCreateFile);
  EXPECT_EQ(readBytes(path), (std::vector<unsigned char>{5, 6}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// New files get the mode the umask gives them, even when several threads
// write at once (a batch with --jobs, the studio's worker beside the window),
// and the process's umask is left as it was. A replaced file keeps its mode.
TEST(WriteWholeFile, ModesFollowTheUmaskFromManyThreads) {
  // A mask of 022 should give 0644 files and 077 should give 0600, as 0666 & ~mask.
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    const mode_t saved = ::umask(mask);
    constexpr int kThreads = 6;
    constexpr int kFilesEach = 60;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // dir is shared by reference and t is copied, so each thread writes its own names t-0 to
      // t-59 and no two threads touch the same file.
      threads.emplace_back([&dir, t] {
        const unsigned char data[] = {1, 2, 3};
        for (int i = 0; i < kFilesEach; ++i)
          EXPECT_EQ(writeWholeFile(dir.file(std::to_string(t) + "-" + std::to_string(i)), data, 3),
                    "");
      });
    }
    for (auto& thread : threads) thread.join();
    // umask returns the mask it replaces. Getting back exactly mask, while the saved value is put
    // back, proves no writer left a different mask set.
    const mode_t after = ::umask(saved);
    EXPECT_EQ(after, mask);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      struct stat info {};
      ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << entry.path();
      ++checked;
    }
    // 6 threads × 60 files = 360 entries, so every write made exactly one file and no temporaries
    // remain.
    EXPECT_EQ(checked, kThreads * kFilesEach);
  }
}

TEST(WriteWholeFile, ReplacedFileKeepsItsMode) {
  TempDir dir;
  writeBytes(dir.file("old.txt"), {9});
  // The 0640 set here must survive the write, while the contents change to {1}.
  ASSERT_EQ(::chmod(dir.file("old.txt").c_str(), 0640), 0);
  const unsigned char data[] = {1};
  EXPECT_EQ(writeWholeFile(dir.file("old.txt"), data, 1), "");
  EXPECT_EQ(std::filesystem::status(dir.file("old.txt")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(readBytes(dir.file("old.txt")), (std::vector<unsigned char>{1}));
}

}  // namespace
}  // namespace track
