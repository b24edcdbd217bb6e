/*
 * Saves a file by filling a temporary in the target's own folder and renaming it into place.
 * StageFile resolves links, checks the target and opens the temporary; SealStagedFile gets its
 * bytes to disk; CommitStagedFile renames it; DiscardStagedFile cleans up after a failure, and
 * ReplaceFile runs them in that order. Errors travel as errno, with optional text beside it. A
 * fixed table of names, shared by the creating routines and the signal handler, lets an ending
 * signal remove temporaries that were not yet renamed.
 */
#include "platform/file_replace.h"

#include "platform/directory.h"
#include "platform/file_written.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxLinkHops = 40;  // as the system's own limit on links in a path
constexpr int kNameTries = 100;

// Sets *error and errno (for callers that give no error string).
void SetError(std::string* error, int number) {
  // errno is set last, since making the text may change it.
  if (error != nullptr) *error = FileErrorText(number);
  errno = number;
}

bool FollowLinks(const std::string& path, std::string* target) {
  std::string current = path;
  // Each pass looks at one name, so a chain of 39 links still resolves and one of 40 ends in
  // ELOOP.
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    // A name that lstat cannot read ends the walk as success, so a link to a file not yet made
    // gives that file's path.
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *target = current;
      return true;
    }
    // One byte more than the reported size: for a link of 5 characters the buffer holds 6, so a
    // result of 6 shows that the link grew. A reported size of 0 gets room for 255.
    std::vector<char> link(static_cast<size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    ssize_t length = readlink(current.c_str(), link.data(), link.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) >= link.size()) {
      errno = ENAMETOOLONG;  // the link changed while it was read
      return false;
    }
    std::string next(link.data(), static_cast<size_t>(length));
    if (next.empty()) {
      errno = ENOENT;
      return false;
    }
    // A relative link counts from the folder the link is in: /a/b/link holding ../c becomes
    // /a/b/../c.
    current = next[0] == '/' ? next : FolderOfPath(current) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// Six characters that differ from call to call and from process to process.
std::string NameTag() {
  static unsigned long counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The counter separates calls that fall on the same clock reading. A clash is still possible and
  // is left to the exclusive open and its retries.
  unsigned long mixed = static_cast<unsigned long>(getpid()) * 2654435761ul ^
                        static_cast<unsigned long>(now.tv_nsec) ^ (++counter * 40503ul);
  const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag += kLetters[mixed % 36];
    mixed /= 36;
  }
  return tag;
}

// ---- temporaries removed on a signal ---------------------------------------------

constexpr int kMaxOwnTemporaries = 16;  // a run's outputs and their collected files

// Fixed arrays, so that the signal handler needs no allocation and no lock to read the names.
struct OwnTemporaries {
  char names[kMaxOwnTemporaries][PATH_MAX];
  std::atomic<bool> used[kMaxOwnTemporaries];
};

OwnTemporaries ownTemporaries;

void RemoveAndExit(int number) {
  RemoveOwnTemporaries();
  // _exit runs no exit handlers and flushes no streams, which a signal handler must not do.
  // SIGINT, number 2, gives status 130.
  _exit(128 + number);
}

}  // namespace

// Gives "." for a.txt, "/" for /a.txt and "d" for d/a.txt.
std::string FolderOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

const char* FileErrorText(int number) {
  if (number == kNotRegularFile) return "Not a regular file";
  // A failure that left errno at 0 is worded as an input/output error, not as success.
  return std::strerror(number != 0 ? number : EIO);
}

bool LinkTarget(const char* path, std::string* target) {
  return FollowLinks(path != nullptr ? path : "", target);
}

// A name of PATH_MAX characters or more, or one that finds all 16 slots taken, is silently not
// remembered.
void RememberTemporary(const char* name) {
  if (name == nullptr || std::strlen(name) >= PATH_MAX) return;
  for (int i = 0; i < kMaxOwnTemporaries; ++i) {
    if (ownTemporaries.used[i].load()) continue;
    // The name is copied before the flag is set, so a handler that interrupts here never unlinks a
    // half-written name.
    std::strcpy(ownTemporaries.names[i], name);
    ownTemporaries.used[i].store(true);
    return;
  }
}

// Frees the slot only; the file itself is not touched.
void ForgetTemporary(const char* name) {
  if (name == nullptr) return;
  for (int i = 0; i < kMaxOwnTemporaries; ++i) {
    if (ownTemporaries.used[i].load() && std::strcmp(ownTemporaries.names[i], name) == 0) {
      ownTemporaries.used[i].store(false);
      return;
    }
  }
}

void RemoveOwnTemporaries() {
  for (int i = 0; i < kMaxOwnTemporaries; ++i) {
    if (ownTemporaries.used[i].load()) {
      unlink(ownTemporaries.names[i]);
      ownTemporaries.used[i].store(false);
    }
  }
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndExit;
  sigemptyset(&action.sa_mask);
  // Blocking all three during the handler keeps a second ending signal from interrupting the
  // removal. A signal has one handler, so this call and CatchEndingSignals replace each other's.
  for (int number : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&action.sa_mask, number);
  for (int number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(number, &action, nullptr);
}

bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The error is kept before close, which may change errno.
  int failure = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  // A file system that cannot sync a folder has nothing to lose by it.
  if (failure == EINVAL || failure == EROFS) failure = 0;
  errno = failure;
  return failure == 0;
}

bool TargetReplaceable(const std::string& target) {
  const std::string folder = FolderOfPath(target);
  // pathconf returns -1 both for an error and for no limit; only an errno cleared beforehand tells
  // them apart.
  errno = 0;
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax < 0 && errno != 0) return false;  // no such folder
  if (nameMax <= 0) nameMax = NAME_MAX;
  if (static_cast<long>(std::strlen(FileNameOf(target.c_str()))) > nameMax) {
    errno = ENAMETOOLONG;
    return false;
  }
  struct stat folderStatus {};
  if (stat(folder.c_str(), &folderStatus) != 0) return false;
  if (!S_ISDIR(folderStatus.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  // Making the temporary and renaming it both change the folder, so write and search permission on
  // it are needed even when the target is writable.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return false;
  struct stat status {};
  if (stat(target.c_str(), &status) != 0) {
    if (errno == ENOENT) return true;
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile;
    return false;
  }
  // A file no one may write is the user's to keep, even for root.
  if ((status.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// The new file stays in the table after a successful return, so the caller must call
// ForgetTemporary once the file is to be kept.
std::FILE* CreateNewFile(const char* name) {
  // A signal between the file's making and its remembering would leave it.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int number : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&ending, number);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) RememberTemporary(name);
  int saved = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  // Callers read the errno of open; CreateTemporaryBeside retries on EEXIST alone.
  errno = saved;
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    saved = errno;
    close(fd);
    unlink(name);
    ForgetTemporary(name);
    errno = saved;
  }
  return stream;
}

std::FILE* CreateTemporaryBeside(const char* path, std::string* name, std::string* error) {
  const std::string full = path != nullptr ? path : "";
  const std::string base = FileNameOf(full.c_str());
  if (base.empty()) {
    SetError(error, EISDIR);
    return nullptr;
  }
  const std::string folder = FolderOfPath(full);
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const std::string prefix =
      full.size() > base.size() ? full.substr(0, full.size() - base.size()) : std::string();
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    // NAME.tmp-xxxxxx, or a short name of our own where that would not fit.
    std::string candidate = base + ".tmp-" + NameTag();
    // The suffix adds 11 characters: a base of 250 would make 261, over a limit of 255, so the
    // 17-character name is used instead.
    if (static_cast<long>(candidate.size()) > nameMax) candidate = ".tarvo-" + NameTag() + ".tmp";
    std::string temporary = prefix + candidate;
    if (std::FILE* stream = CreateNewFile(temporary.c_str())) {
      *name = temporary;
      return stream;
    }
    if (errno != EEXIST) {
      SetError(error, errno);
      return nullptr;
    }
  }
  SetError(error, EEXIST);
  return nullptr;
}

// staged is overwritten without being closed or removed, so it must not still hold an earlier
// temporary.
bool StageFile(const char* path, StagedFile& staged, std::string* error) {
  staged = StagedFile{};
  if (path == nullptr || *path == '\0') {
    SetError(error, ENOENT);
    return false;
  }
  std::string target;
  if (!FollowLinks(path, &target)) {
    SetError(error, errno);
    return false;
  }
  // Only a file is ever replaced: never a device (a link to /dev/zero), a
  // fifo, a socket or a folder, nor a file the user may not write.
  if (!TargetReplaceable(target)) {
    SetError(error, errno);
    return false;
  }
  struct stat status {};
  const bool exists = stat(target.c_str(), &status) == 0;
  std::string temporary;
  std::FILE* stream = CreateTemporaryBeside(target.c_str(), &temporary, error);
  if (stream == nullptr) return false;
  // The new file keeps the permissions of the one it replaces.
  if (exists) fchmod(fileno(stream), status.st_mode & 07777);
  staged.target = target;
  staged.temporary = temporary;
  staged.stream = stream;
  return true;
}

bool SealStagedFile(StagedFile& staged, std::string* error) {
  if (staged.stream == nullptr) {
    SetError(error, EBADF);
    return false;
  }
  std::FILE* stream = staged.stream;
  // Cleared before anything can fail, so that a later DiscardStagedFile does not close the stream
  // twice.
  staged.stream = nullptr;
  int failure = 0;
  // ferror also catches a write that failed earlier and that the writer did not report.
  if (std::fflush(stream) != 0 || std::ferror(stream)) failure = errno != 0 ? errno : EIO;
  if (failure == 0 && fsync(fileno(stream)) != 0) failure = errno;
  // The stream is closed even after a failure, and the first error is the one kept. The temporary
  // remains for the caller to discard.
  if (std::fclose(stream) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    SetError(error, failure);
    return false;
  }
  return true;
}

bool CommitStagedFile(StagedFile& staged, std::string* error) {
  if (staged.stream != nullptr || staged.temporary.empty()) {
    SetError(error, EBADF);
    return false;
  }
  // Both names are in one folder, so the rename stays within a file system and swaps the file in
  // one step.
  if (std::rename(staged.temporary.c_str(), staged.target.c_str()) != 0) {
    SetError(error, errno);
    return false;
  }
  ForgetTemporary(staged.temporary.c_str());
  // An empty name marks the temporary as gone: if the folder sync below fails, a following discard
  // finds nothing to remove.
  staged.temporary.clear();
  // In a page this is where a saved file becomes a download.
  FileWritten(staged.target.c_str());
  // The rename itself reaches the disk with the folder.
  if (!SyncFolder(FolderOfPath(staged.target))) {
    SetError(error, errno);
    return false;
  }
  return true;
}

// Clears both fields, so a second call does nothing.
void DiscardStagedFile(StagedFile& staged) {
  if (staged.stream != nullptr) std::fclose(staged.stream);
  staged.stream = nullptr;
  if (!staged.temporary.empty()) {
    unlink(staged.temporary.c_str());
    ForgetTemporary(staged.temporary.c_str());
  }
  staged.temporary.clear();
}

bool ReplaceFile(const char* path, const std::function<bool(std::FILE*)>& write,
                 std::string* error) {
  StagedFile staged;
  if (!StageFile(path, staged, error)) return false;
  // Cleared so that a writer returning false without a system error is reported as EIO, not with a
  // stale number.
  errno = 0;
  bool written = write(staged.stream);
  if (!written) {
    // Reported before the discard, whose fclose and unlink may change errno.
    SetError(error, errno != 0 ? errno : EIO);
    DiscardStagedFile(staged);
    return false;
  }
  if (SealStagedFile(staged, error) && CommitStagedFile(staged, error)) return true;
  DiscardStagedFile(staged);
  return false;
}
