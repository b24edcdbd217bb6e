#include "platform/staged_outputs.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/directory.h"
#include "platform/file_written.h"

namespace {

constexpr int kBackupTries = 100;

// One target on its way in: the old file's second name while it is kept.
struct Commit {
  std::string backup;  // empty: there was no old file
  bool renamed;
};

// A second name for the file target, beside it: false, errno set, when
// none can be made (an immutable file cannot be linked either).
bool KeepOldFile(const std::string& target, size_t index, std::string* backup) {
  const std::string folder = FolderOfPath(target);
  for (int attempt = 0; attempt < kBackupTries; ++attempt) {
    std::string name = folder + "/.tarvo-old-" + std::to_string(getpid()) + "-" +
                       std::to_string(index) + "-" + std::to_string(attempt);
    if (link(target.c_str(), name.c_str()) == 0) {
      *backup = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// Puts every renamed target back as it was and drops the kept names.
void PutBack(std::vector<StagedFile>& files, std::vector<Commit>& commits) {
  for (size_t i = 0; i < commits.size(); ++i) {
    Commit& commit = commits[i];
    if (commit.renamed) {
      if (commit.backup.empty()) {
        unlink(files[i].target.c_str());
      } else if (std::rename(commit.backup.c_str(), files[i].target.c_str()) == 0) {
        commit.backup.clear();
      }
    }
    if (!commit.backup.empty()) unlink(commit.backup.c_str());
    commit.backup.clear();
  }
}

// The signals that end a run wait while the names change.
struct BlockedEndSignals {
  sigset_t previous;
  BlockedEndSignals() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
      sigaddset(&blocked, number);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
  }
  ~BlockedEndSignals() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

// The file a path stands for, its folder resolved where it is there.
std::string ResolvedTarget(const char* path) {
  std::string target;
  if (!LinkTarget(path, &target)) return path;
  const std::string folder = FolderOfPath(target);
  const char* base = FileNameOf(target.c_str());
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return target;
  return std::string(resolved) + "/" + base;
}

}  // namespace

bool CommitTogether(std::vector<StagedFile>& files, std::string* failed, std::string* error) {
  auto fail = [&](const StagedFile& file, int number) {
    *failed = file.target;
    *error = FileErrorText(number);
    for (StagedFile& each : files)
      DiscardStagedFile(each);
    return false;
  };
  for (const StagedFile& file : files) {
    if (file.stream != nullptr || file.temporary.empty()) return fail(file, EBADF);
    if (!TargetReplaceable(file.target)) return fail(file, errno);
  }
  BlockedEndSignals blocked;
  std::vector<Commit> commits(files.size(), Commit{"", false});
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat status {};
    if (lstat(files[i].target.c_str(), &status) != 0) continue;
    if (!KeepOldFile(files[i].target, i, &commits[i].backup)) {
      int number = errno;
      PutBack(files, commits);
      return fail(files[i], number);
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (std::rename(files[i].temporary.c_str(), files[i].target.c_str()) != 0) {
      int number = errno;
      PutBack(files, commits);
      return fail(files[i], number);
    }
    commits[i].renamed = true;
    ForgetTemporary(files[i].temporary.c_str());
    files[i].temporary.clear();
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!SyncFolder(FolderOfPath(files[i].target))) {
      int number = errno;
      PutBack(files, commits);
      SyncFolder(FolderOfPath(files[i].target));
      return fail(files[i], number);
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!commits[i].backup.empty()) unlink(commits[i].backup.c_str());
    FileWritten(files[i].target.c_str());
  }
  return true;
}

bool SameTarget(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  const std::string first = ResolvedTarget(a), second = ResolvedTarget(b);
  if (first == second) return true;
  // Two names of one file that is already there (a hard link).
  struct stat one {
  }, other{};
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool FreeSpaceFor(const char* path, uint64_t* freeBytes, uint64_t* device) {
  std::string target;
  if (!LinkTarget(path, &target)) return false;
  const std::string folder = FolderOfPath(target);
  struct statvfs space {};
  struct stat status {};
  if (statvfs(folder.c_str(), &space) != 0 || stat(folder.c_str(), &status) != 0) return false;
  *freeBytes = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
  *device = static_cast<uint64_t>(status.st_dev);
  return true;
}
