// Replacing a file whole: through links, keeping the old file on every
// failure, no temporary left, names as long as the system allows.
#include "platform/file_replace.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Put(std::FILE* file, const char* text) {
  return std::fputs(text, file) >= 0;
}

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("tarvo-replace-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::vector<std::string> Names() const { return NamesIn(folder); }
  fs::path folder;
};

TEST_F(FileReplaceTest, LinksAreWrittenThroughToTheirTarget) {
  fs::create_directories(folder / "a" / "b");
  WriteAll(folder / "a" / "b" / "real", "old");
  // A relative link to a link given by its absolute path.
  fs::create_symlink(folder / "a" / "b" / "real", folder / "a" / "inner");
  fs::create_symlink("a/inner", folder / "outer");
  std::string error;
  ASSERT_TRUE(
      ReplaceFile((folder / "outer").c_str(), [](std::FILE* f) { return Put(f, "new"); }, &error))
      << error;
  EXPECT_TRUE(fs::is_symlink(folder / "outer"));
  EXPECT_TRUE(fs::is_symlink(folder / "a" / "inner"));
  EXPECT_EQ(ReadWholeFile(folder / "a" / "b" / "real"), "new");
  // A link to a file not there yet makes it.
  fs::create_symlink("a/b/later", folder / "dangling");
  ASSERT_TRUE(
      ReplaceFile((folder / "dangling").c_str(), [](std::FILE* f) { return Put(f, "x"); }, &error));
  EXPECT_EQ(ReadWholeFile(folder / "a" / "b" / "later"), "x");
  // A loop of links is no file: nothing is made.
  fs::create_symlink("loop2", folder / "loop1");
  fs::create_symlink("loop1", folder / "loop2");
  EXPECT_FALSE(
      ReplaceFile((folder / "loop1").c_str(), [](std::FILE* f) { return Put(f, "x"); }, &error));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "dangling", "loop1", "loop2", "outer"}));
}

// Only files are replaced: a link to a device or a fifo (as a Tarvo.Prf
// linked to /dev/zero) must never see it replaced by a file.
TEST_F(FileReplaceTest, WhatIsNoFileIsNeverReplaced) {
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink(folder / "fifo", folder / "to-fifo");
  fs::create_directories(folder / "dir");
  std::string error;
  for (const char* name : {"fifo", "to-fifo", "dir"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(
        ReplaceFile((folder / name).c_str(), [](std::FILE* f) { return Put(f, "x"); }, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  EXPECT_TRUE(fs::is_directory(folder / "dir"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"dir", "fifo", "to-fifo"}));
}

TEST_F(FileReplaceTest, EveryFailureKeepsTheOldFileAndLeavesNoTemporary) {
  const fs::path path = folder / "kept";
  WriteAll(path, "old");
  std::string error;
  EXPECT_FALSE(ReplaceFile(
      path.c_str(), [](std::FILE*) { return false; }, &error));
  EXPECT_EQ(ReadWholeFile(path), "old");

  // A full disk: the file size limit makes the write fail, not the process.
  sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limited = previous;
  limited.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &limited);
  const std::string big(5000, 'b');
  bool written = ReplaceFile(
      path.c_str(), [&](std::FILE* f) { return Put(f, big.c_str()); }, &error);
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(ReadWholeFile(path), "old");

  // Staged, then given up: the old file is as it was.
  StagedFile staged;
  ASSERT_TRUE(StageFile(path.c_str(), staged, &error));
  Put(staged.stream, "never");
  ASSERT_TRUE(SealStagedFile(staged, &error));
  DiscardStagedFile(staged);
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
}

TEST_F(FileReplaceTest, TemporariesAreNewFilesWithNamesThatFit) {
  // Files that look like temporaries are the user's.
  const fs::path path = folder / "doc";
  WriteAll(folder / "doc.tmp", "mine");
  std::string error;
  for (size_t length : {3u, 244u, 245u, 254u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path name = length == 3 ? path : folder / std::string(length, 'n');
    ASSERT_TRUE(ReplaceFile(
        name.c_str(), [](std::FILE* f) { return Put(f, "new"); }, &error))
        << error;
    EXPECT_EQ(ReadWholeFile(name), "new");
    StagedFile staged;
    ASSERT_TRUE(StageFile(name.c_str(), staged, &error));
    EXPECT_LE(fs::path(staged.temporary).filename().string().size(), 255u);
    EXPECT_NE(staged.temporary, name.string() + ".tmp");
    DiscardStagedFile(staged);
    if (length != 3) fs::remove(name);
  }
  EXPECT_EQ(ReadWholeFile(folder / "doc.tmp"), "mine");
  EXPECT_EQ(Names(), (std::vector<std::string>{"doc", "doc.tmp"}));
  // An exclusive new file is never one already there.
  EXPECT_EQ(CreateNewFile((folder / "doc.tmp").c_str()), nullptr);
  EXPECT_EQ(ReadWholeFile(folder / "doc.tmp"), "mine");
}

TEST_F(FileReplaceTest, TheNewFileKeepsTheOldOnesPermissions) {
  const fs::path path = folder / "script";
  WriteAll(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  std::string error;
  ASSERT_TRUE(ReplaceFile(
      path.c_str(), [](std::FILE* f) { return Put(f, "new"); }, &error));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
}

}  // namespace
