// Where the program's files are. Run from a build folder, everything is in
// the folder it started in, as always. Installed (a share/tarvo folder
// beside the executable's bin folder), the data is read there, the user's
// own files are kept in $XDG_CONFIG_HOME/tarvo and screenshots go to the
// pictures folder, so that the start folder is written only when asked.
#pragma once

#include <string>

struct ProgramPlaces {
  bool installed;             // the data folder was found beside the executable
  std::string dataFolder;     // installed: PREFIX/share/tarvo
  std::string userFolder;     // installed: $XDG_CONFIG_HOME/tarvo or ~/.config/tarvo
  std::string pictureFolder;  // installed: the XDG pictures folder, else the home folder
};

extern ProgramPlaces programPlaces;

// The build-folder layout: every file in the start folder.
void ResetProgramPlaces();
// The running program's own file (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();
// Takes the installed layout when executable's ../share/tarvo is a folder,
// with the folders of the environment; else keeps the build-folder layout.
void FindProgramPlaces(const std::string& executable);
// A data file of the program: in the data folder, or beside the program.
std::string DataFilePath(const char* name);
// True when path is a regular file this process may read.
bool IsReadableFile(const std::string& path);
// The folders DataFilePath looks in, for messages ("/usr/share/tarvo").
std::string DataFolderShown();
// A file of the user's own (preferences, a recovered document).
std::string UserFilePath(const char* name);
// Makes the user's folder and its parents when installed; false, with
// *error set, when it cannot be made.
bool MakeUserFolder(std::string* error);
// Where screenshots go when installed; empty in the build-folder layout
// (then the start folder).
const std::string& ScreenshotFolder();
