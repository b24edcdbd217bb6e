// tarvo-render's outputs taken all together: refused before the drawing
// when they cannot all be written, put back when a rename still fails,
// never two on one file, its temporaries gone on a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/document.h"
#include "files/document_file.h"
#include "platform/file_replace.h"
#include "platform/staged_outputs.h"
#include "tests/support/commands.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string text;  // standard output, then standard error
};

class RenderOutputsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = FreshTestFolder("tarvo-render-outputs");
  }
  void TearDown() override {
    fs::remove_all(folder);
    EngineTest::TearDown();
  }

  // Runs tarvo-render in the test's folder; names are taken as they are.
  RunResult Run(const std::vector<std::string>& arguments, const std::string& prefix = "") {
    std::string command =
        "cd " + ShellQuote(folder.string()) + " && " + prefix + ShellQuote(TARVO_RENDER_PATH);
    for (const std::string& argument : arguments)
      command += " " + ShellQuote(argument);
    RunResult result{};
    result.text = CommandOutput(command + " 2>&1 </dev/null", &result.status);
    return result;
  }

  void WriteOld(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      WriteWholeFile(folder / name, "OLD " + name);
  }

  fs::path folder;
};

const std::string kLongName = std::string(253, 'n') + ".ls";  // 256 bytes: one too many

// Every target is examined before anything is drawn or renamed: an older
// file is never replaced when another output of the run cannot be written.
TEST_F(RenderOutputsTest, ATargetThatCannotBeWrittenLeavesEveryOtherAsItWas) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    const char* reason;
  };
  const Case cases[] = {
      {"a name too long", {"--svg", "keep.svg", "--ls", kLongName}, "File name too long"},
      {"a name too long after three others",
       {"--png", "keep.png", "--qx", "keep.qx", "--obj", "keep.obj", "--ls", kLongName},
       "File name too long"},
      {"a file nobody may write", {"--svg", "keep.svg", "--qx", "locked.qx"}, "Permission denied"},
      {"a folder in place of the file", {"--png", "keep.png", "--obj", "sub"}, "Is a directory"},
      {"a folder that is not there",
       {"--obj", "keep.obj", "--svg", "none/x.svg"},
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteOld({"keep.svg", "keep.png", "keep.qx", "keep.obj", "locked.qx"});
    chmod((folder / "locked.qx").c_str(), 0444);
    fs::create_directories(folder / "sub");
    RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.text.rfind("tarvo-render: cannot write", 0), 0u) << result.text;
    EXPECT_NE(result.text.find(c.reason), std::string::npos) << result.text;
    EXPECT_EQ(result.text.find("segments in"), std::string::npos) << "no summary of a failed run";
    for (const char* name : {"keep.svg", "keep.png", "keep.qx", "keep.obj", "locked.qx"})
      EXPECT_EQ(ReadWholeFile(folder / name), std::string("OLD ") + name) << name;
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"keep.obj", "keep.png", "keep.qx",
                                                         "keep.svg", "locked.qx", "sub"}));
  }
}

// A file the user may not write is refused by every format alike.
TEST_F(RenderOutputsTest, AReadOnlyFileIsRefusedInEveryFormat) {
  for (const char* option : {"--png", "--ls", "--qx", "--svg", "--obj"}) {
    SCOPED_TRACE(option);
    WriteOld({"locked"});
    chmod((folder / "locked").c_str(), 0444);
    RunResult result = Run({option, "locked", "--level", "2"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.text.find("locked: Permission denied"), std::string::npos) << result.text;
    EXPECT_EQ(ReadWholeFile(folder / "locked"), "OLD locked");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"locked"});
    fs::remove(folder / "locked");
  }
}

// A target that is no file at all is said to be so, whatever the format.
TEST_F(RenderOutputsTest, ADeviceIsNoTarget) {
  for (const char* option : {"--png", "--ls", "--qx", "--svg", "--obj"}) {
    SCOPED_TRACE(option);
    RunResult result = Run({option, "/dev/null", "--level", "2"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.text, "tarvo-render: cannot write: /dev/null: Not a regular file\n");
  }
}

TEST_F(RenderOutputsTest, OneFileGivenToTwoOutputsIsRefused) {
  fs::create_directories(folder / "sub");
  fs::create_symlink("same.svg", folder / "link.svg");
  WriteOld({"same.svg", "other.svg"});
  fs::create_hard_link(folder / "other.svg", folder / "hard.svg");
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"one name twice", {"--svg", "same.svg", "--obj", "same.svg"}},
      {"a folder on the way", {"--svg", "same.svg", "--png", "sub/../same.svg"}},
      {"a link to it", {"--qx", "link.svg", "--svg", "same.svg"}},
      {"a second name of one file", {"--ls", "hard.svg", "--obj", "other.svg"}},
      {"a file not there yet", {"--png", "new.png", "--svg", "./new.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.text.rfind("tarvo-render: the same file given to two outputs: ", 0), 0u)
        << result.text;
    EXPECT_EQ(ReadWholeFile(folder / "same.svg"), "OLD same.svg");
    EXPECT_EQ(ReadWholeFile(folder / "other.svg"), "OLD other.svg");
    EXPECT_EQ(NamesIn(folder),
              (std::vector<std::string>{"hard.svg", "link.svg", "other.svg", "same.svg", "sub"}));
  }
}

TEST_F(RenderOutputsTest, TheSummaryComesOnlyAfterTheOutputsAreInPlace) {
  RunResult failed = Run({"--png", "none/x.png"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.text, "tarvo-render: cannot write: none/x.png: No such file or directory\n");
  RunResult written = Run({"--png", "x.png", "--level", "2"});
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.text.rfind("15 segments in ", 0), 0u) << written.text;
  // Level 0 draws nothing, and its count says so.
  RunResult count = Run({"--count", "--level", "0"});
  EXPECT_EQ(count.status, 0);
  EXPECT_EQ(count.text.rfind("level 0: 0 segments", 0), 0u) << count.text;
}

// What cannot fit is refused before the drawing; --force-size writes
// until the first write fails, and that write ends the drawing.
TEST_F(RenderOutputsTest, OutputsThatCannotFitAreRefusedBeforeTheDrawing) {
  for (const char* option : {"--qx", "--svg", "--obj"}) {
    SCOPED_TRACE(option);
    // 3 * 4^19 segments at level 20: petabytes in every format.
    RunResult refused = Run({"--level", "20", option, "big", "--png", "big.png"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.text.rfind("tarvo-render: needs about ", 0), 0u) << refused.text;
    EXPECT_NE(refused.text.find(" MB free: "), std::string::npos) << refused.text;
    EXPECT_TRUE(NamesIn(folder).empty());
  }
  // Forced, the write fails at the limit: level 8's picture alone (the
  // only level drawn) takes 720 KB.
  RunResult forced =
      Run({"--level", "8", "--svg", "big", "--force-size"}, "prlimit --fsize=200000 ");
  EXPECT_EQ(forced.status, 2);
  EXPECT_NE(forced.text.find("big: File too large"), std::string::npos) << forced.text;
  EXPECT_TRUE(NamesIn(folder).empty());
}

// Runs tarvo-render in the background, the test's folder its current folder.
pid_t Start(const fs::path& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"/bin/sh", "-c",
                                    "cd " + ShellQuote(folder.string()) + " && exec " +
                                        ShellQuote(TARVO_RENDER_PATH) + " \"$@\" >/dev/null 2>&1",
                                    "tarvo-render"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

TEST_F(RenderOutputsTest, ASignalRemovesTheTemporariesAndEndsWithItsStatus) {
  // d draws nothing and expands to ten of itself: a long drawing that
  // writes almost nothing.
  SetRuleText(kSlotInitial, "Dd");
  SetRuleText(kSlotLowerD, "dddddddddd");
  ASSERT_TRUE(WriteDocumentFile((folder / "slow.ls").c_str(), "slow.ls", 12));
  struct Case {
    int signal;
    int status;
  };
  const Case cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    WriteOld({"old.svg"});
    pid_t pid =
        Start(folder, {"slow.ls", "--svg", "old.svg", "--qx", "new.qx", "--obj", "new.obj"});
    ASSERT_GT(pid, 0);
    // The temporaries are there once the drawing runs.
    for (int wait = 0; wait < 3000 && NamesIn(folder).size() < 5; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool started = NamesIn(folder).size() >= 5;
    kill(pid, started ? c.signal : SIGKILL);
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(started) << "the drawing did not start";
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"old.svg", "slow.ls"}));
    EXPECT_EQ(ReadWholeFile(folder / "old.svg"), "OLD old.svg");
  }
}

// ---- committing together ---------------------------------------------------------

// Stages names with their contents in folder.
std::vector<StagedFile> Stage(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<StagedFile> files;
  for (const std::string& name : names) {
    StagedFile file;
    std::string error;
    EXPECT_TRUE(StageFile((folder / name).c_str(), file, &error)) << error;
    std::fputs(("NEW " + name).c_str(), file.stream);
    EXPECT_TRUE(SealStagedFile(file, &error)) << error;
    files.push_back(file);
  }
  return files;
}

// A rename that fails after others were done puts every replaced file back
// and removes the new ones.
TEST_F(RenderOutputsTest, ARenameThatFailsPutsBackWhatWasReplaced) {
  const std::vector<std::string> names = {"a.svg", "b.qx", "c.png", "d.obj"};
  for (size_t failing = 0; failing < names.size(); ++failing) {
    for (bool older : {true, false}) {
      SCOPED_TRACE("rename " + std::to_string(failing + 1) + (older ? ", older files" : ""));
      if (older) WriteOld({names[0], names[2]});
      std::vector<StagedFile> files = Stage(folder, names);
      // Its temporary gone, this file's rename fails.
      fs::remove(files[failing].temporary);
      std::string failed, error;
      EXPECT_FALSE(CommitTogether(files, &failed, &error));
      EXPECT_EQ(failed, (folder / names[failing]).string());
      EXPECT_EQ(error, "No such file or directory");
      std::vector<std::string> expected;
      if (older) expected = {names[0], names[2]};
      EXPECT_EQ(NamesIn(folder), expected) << "the old files only, no temporary";
      for (const std::string& name : expected)
        EXPECT_EQ(ReadWholeFile(folder / name), "OLD " + name);
      for (const std::string& name : names)
        fs::remove(folder / name);
    }
  }
  std::vector<StagedFile> files = Stage(folder, names);
  std::string failed, error;
  EXPECT_TRUE(CommitTogether(files, &failed, &error)) << error;
  for (const std::string& name : names)
    EXPECT_EQ(ReadWholeFile(folder / name), "NEW " + name);
  EXPECT_EQ(NamesIn(folder).size(), names.size());
}

}  // namespace

namespace {

// Symbols that draw nothing are work all the same: the count says so.
TEST_F(RenderOutputsTest, TheCountGivesTheStepsBesideTheSegments) {
  SetRuleText(kSlotInitial, "Dd");
  SetRuleText(kSlotUpperD, "D");
  SetRuleText(kSlotLowerD, "dddddddddd");
  ASSERT_TRUE(WriteDocumentFile((folder / "d.ls").c_str(), "d.ls", 3));
  RunResult result = Run({"d.ls", "--count"});
  EXPECT_EQ(result.status, 0);
  // Level 1 walks Dd; level 2 also D's one symbol and d's ten; level 3
  // walks D -> D twice and d's ten, each ten again.
  EXPECT_EQ(result.text,
            "level 1: 1 segments, 2 steps\n"
            "level 2: 1 segments, 13 steps\n"
            "level 3: 1 segments, 114 steps\n");
  RunResult none = Run({"d.ls", "--count", "--level", "0"});
  EXPECT_EQ(none.text, "level 0: 0 segments, 0 steps\n");
}

}  // namespace

namespace {

// A system call that fails part way, with the fault injector: the run
// fails with that call's reason and leaves every file as it was.
TEST_F(RenderOutputsTest, AFailedCallAnywhereLeavesEveryFileAsItWas) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the fault injector is for x86-64";
#endif
  struct Case {
    const char* call;
    int first, last;  // the calls failed, one run each
    int error;
  };
  // Four outputs, two of them over older files, at level 2: the calls of
  // each kind that the run makes for them.
  const Case cases[] = {
      {"write", 1, 5, ENOSPC}, {"fsync", 1, 8, EIO}, {"rename", 1, 5, EXDEV},
      {"link", 1, 2, EPERM},   {"close", 1, 4, EIO}, {"ftruncate", 1, 2, EFBIG},
      {"open", 1, 4, EMFILE},
  };
  for (const Case& c : cases) {
    for (int n = c.first; n <= c.last; ++n) {
      const std::string fault =
          std::string(c.call) + ":" + std::to_string(n) + ":" + std::to_string(c.error);
      SCOPED_TRACE(fault);
      WriteOld({"a.svg", "a.qx"});
      // On one thread: the sanitizers' own writes as drawing threads start
      // would meet the injected fault before the run's.
      RunResult result =
          Run({"--level", "2", "--threads", "1", "--svg", "a.svg", "--qx", "a.qx", "--obj", "a.obj",
               "--png", "a.png"},
              "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 LD_PRELOAD=" +
                  ShellQuote(TARVO_FAULT_INJECTOR_PATH) + " TARVO_FAULT=" + fault + " ");
      EXPECT_EQ(result.status, 2) << result.text;
      EXPECT_NE(result.text.find(std::strerror(c.error)), std::string::npos) << result.text;
      EXPECT_EQ(ReadWholeFile(folder / "a.svg"), "OLD a.svg");
      EXPECT_EQ(ReadWholeFile(folder / "a.qx"), "OLD a.qx");
      EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"a.qx", "a.svg"})) << "nothing left";
    }
  }
}

}  // namespace

namespace {

// A file the system will not let anyone replace (immutable) is found out
// before the first rename, as the folder's other outputs are written.
TEST_F(RenderOutputsTest, AnImmutableTargetLeavesEveryOtherFileAsItWas) {
  WriteOld({"keep.svg", "fixed.qx"});
  int status = -1;
  CommandOutput("chattr +i " + ShellQuote((folder / "fixed.qx").string()) + " 2>/dev/null",
                &status);
  if (status != 0) GTEST_SKIP() << "chattr +i is not allowed here";
  RunResult result = Run({"--svg", "keep.svg", "--obj", "new.obj", "--qx", "fixed.qx"});
  CommandOutput("chattr -i " + ShellQuote((folder / "fixed.qx").string()));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.text.rfind("tarvo-render: cannot write: fixed.qx: ", 0), 0u) << result.text;
  EXPECT_EQ(ReadWholeFile(folder / "keep.svg"), "OLD keep.svg");
  EXPECT_EQ(ReadWholeFile(folder / "fixed.qx"), "OLD fixed.qx");
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"fixed.qx", "keep.svg"}));
}

}  // namespace
