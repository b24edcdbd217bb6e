/*
 * Decides once where the program reads its data and keeps the user's files, and builds paths from
 * that decision. FindProgramPlaces fills the global programPlaces, and the path functions test its
 * installed flag, falling back to ProgramFilePath when it is false. Paths asked for before
 * FindProgramPlaces runs therefore follow the build-folder layout.
 */
#include "platform/program_places.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/directory.h"
#include "platform/file_replace.h"

ProgramPlaces programPlaces;

namespace {

constexpr size_t kUserDirsLineLimit = 4096;

bool IsFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Follows symbolic links, so a link to the executable leads to its real folder; a path that cannot
// be resolved comes back unchanged.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

// An absolute folder from the environment; empty when unset or relative,
// which the XDG folders ignore.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// Tries HOME, then the password database, then the root folder, so the result is never an unset
// variable's empty string.
std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

// XDG_PICTURES_DIR from the environment, else from user-dirs.dirs
// (XDG_PICTURES_DIR="$HOME/Pictures"); empty when neither names one.
std::string PicturesFolder(const std::string& configHome, const std::string& home) {
  std::string named = AbsoluteVariable("XDG_PICTURES_DIR");
  if (!named.empty()) return named;
  std::FILE* file = std::fopen((configHome + "/user-dirs.dirs").c_str(), "r");
  if (file == nullptr) return "";
  char line[kUserDirsLineLimit];
  const char kKey[] = "XDG_PICTURES_DIR=\"";
  while (std::fgets(line, sizeof line, file) != nullptr) {
    // sizeof counts the terminating zero, so - 1 compares just the visible characters; commented
    // lines, which start with #, do not match.
    if (std::strncmp(line, kKey, sizeof kKey - 1) != 0) continue;
    std::string value = line + sizeof kKey - 1;
    size_t quote = value.find('"');
    if (quote == std::string::npos) break;
    value.resize(quote);
    // With home /home/ann, the value $HOME/Pictures becomes /home/ann/Pictures; 5 is the length of
    // $HOME. A value still relative after this counts as none.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    named = value[0] == '/' ? value : "";
    break;
  }
  std::fclose(file);
  return named;
}

}  // namespace

void ResetProgramPlaces() {
  programPlaces = ProgramPlaces{};
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  // readlink writes no terminating zero, so the length bounds the string.
  return std::string(buffer, static_cast<size_t>(length));
}

void FindProgramPlaces(const std::string& executable) {
  ResetProgramPlaces();
  if (executable.empty()) return;
  // Taking the folder twice drops the file name and then bin: /usr/bin/tarvo gives
  // /usr/share/tarvo.
  const std::string data = FolderOfPath(FolderOfPath(Resolved(executable))) + "/share/tarvo";
  if (!IsFolder(data)) return;
  const std::string home = HomeFolder();
  std::string configHome = AbsoluteVariable("XDG_CONFIG_HOME");
  if (configHome.empty()) configHome = home + "/.config";
  std::string pictures = PicturesFolder(configHome, home);
  // The pictures folder must exist to be used; an empty or missing one gives way to home.
  programPlaces =
      ProgramPlaces{true, data, configHome + "/tarvo", IsFolder(pictures) ? pictures : home};
}

std::string DataFilePath(const char* name) {
  if (!programPlaces.installed) return ProgramFilePath(name);
  return programPlaces.dataFolder + "/" + (name != nullptr ? name : "");
}

bool IsReadableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), R_OK) == 0;
}

std::string DataFolderShown() {
  if (programPlaces.installed) return programPlaces.dataFolder;
  std::string folder = FolderOfPath(ProgramFilePath("x"));
  // A bare dot would tell the reader of a message nothing, so the working folder's full path is
  // shown if it can be had.
  if (folder == ".") {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) != nullptr) folder = here;
  }
  return folder;
}

std::string UserFilePath(const char* name) {
  if (!programPlaces.installed) return ProgramFilePath(name);
  return programPlaces.userFolder + "/" + (name != nullptr ? name : "");
}

bool MakeUserFolder(std::string* error) {
  if (!programPlaces.installed) return true;
  const std::string& folder = programPlaces.userFolder;
  // Every missing folder on the way, the user's own only (0700 for the last).
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (mkdir(part.c_str(), slash == std::string::npos ? 0700 : 0755) != 0 && errno != EEXIST) {
      if (error != nullptr) *error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST was accepted above even for a plain file of that name, so the end result is checked to
  // be a folder.
  if (IsFolder(folder)) return true;
  if (error != nullptr) *error = folder + ": " + std::strerror(ENOTDIR);
  return false;
}

const std::string& ScreenshotFolder() {
  return programPlaces.pictureFolder;
}
