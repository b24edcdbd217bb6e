// Replacing a file whole: every save writes a temporary file of its own
// beside the file it replaces, syncs it, and renames it over the old file
// only when all of it was written, so a failed save leaves the old file as
// it was and a crash leaves either the old or the new file, never half of
// one. A name that is a symbolic link is written through to the link's
// target; the link stays.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// The errno a target that is there but no regular file (a device, a fifo)
// gives: the system has none of its own.
inline constexpr int kNotRegularFile = 0x7001;
// What an errno from these routines says, as the system words it.
const char* FileErrorText(int number);

// One file on its way: staged (temporary open), sealed (temporary written
// and synced), then committed (renamed over target) or discarded.
struct StagedFile {
  std::string target;           // the file replaced: the path, or a link's final target
  std::string temporary;        // our own temporary beside target; empty when none is left
  std::FILE* stream = nullptr;  // open on temporary until sealed
};

// Creates a new temporary beside path's target, exclusively (never over an
// existing file), with a name that fits wherever the target's name fits.
// False, with nothing created and *error and errno set, when that is
// impossible, when the target's name is longer than its folder allows, or
// the target is there but no regular file (a device, a fifo, a folder) or
// one the user may not write: only such files are replaced.
bool StageFile(const char* path, StagedFile& staged, std::string* error);
// True when path's target could be replaced now: its folder is there, its
// name fits, and it is missing or a regular file the user may write;
// otherwise false with errno set.
bool TargetReplaceable(const std::string& target);
// The file path stands for, symbolic links followed to the last one's
// target (which need not exist); false, errno set, on a loop of links.
bool LinkTarget(const char* path, std::string* target);
// Flushes, syncs and closes the temporary; false when any of it did not
// reach the disk (a full disk, a file size limit).
bool SealStagedFile(StagedFile& staged, std::string* error);
// Renames the sealed temporary over its target and syncs the folder; false
// when the rename failed (the target is as it was) or the folder's sync
// failed (the new file is in place but may not last a crash).
bool CommitStagedFile(StagedFile& staged, std::string* error);
// Closes and removes the temporary if one is still ours; the target is
// never touched.
void DiscardStagedFile(StagedFile& staged);

// The whole road for one file: stage, write the content to the stream,
// seal, commit; on any failure the temporary goes and path stays as it was.
//   ReplaceFile("a.txt", [](std::FILE* f) { return std::fputs("x\n", f) >= 0; }, &error);
bool ReplaceFile(const char* path, const std::function<bool(std::FILE*)>& write,
                 std::string* error);

// Opens name for writing only if no file of that name exists (O_EXCL);
// nullptr otherwise, with errno set.
std::FILE* CreateNewFile(const char* name);
// The folder a path names a file in ("." for a bare name).
std::string FolderOfPath(const std::string& path);
// Syncs the folder, so that a rename in it lasts a crash; errno on failure.
bool SyncFolder(const std::string& folder);
// Creates an exclusive temporary beside path itself (links are not
// followed) and names it in *name; nullptr, with *error set, on failure.
std::FILE* CreateTemporaryBeside(const char* path, std::string* name, std::string* error);

// Temporaries the process owns, by name, so that a signal that ends it
// removes them. Files made above are remembered by themselves; a caller
// that renames one away forgets it.
void RememberTemporary(const char* name);
void ForgetTemporary(const char* name);
// Removes every temporary still remembered; safe in a signal handler.
void RemoveOwnTemporaries();
// On SIGINT, SIGTERM and SIGHUP: removes the own temporaries and exits
// with status 128 + the signal's number.
void RemoveTemporariesOnSignals();
