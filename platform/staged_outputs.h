// Several staged files that take their names together: all of them or
// none. Every target is checked before the first rename, every file that
// is replaced stays as a hard link beside it until the last rename, and a
// rename that still fails puts the replaced files back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_replace.h"

// Renames every sealed file over its target, then syncs the folders; false,
// with the target that failed in *failed and the reason in *error, when any
// step fails: every target is then as it was and no temporary is left.
// SIGINT, SIGTERM and SIGHUP wait until it is done.
bool CommitTogether(std::vector<StagedFile>& files, std::string* failed, std::string* error);

// True when a and b stand for the same file: links followed, folders
// resolved, whether the file is there yet or not.
bool SameTarget(const char* a, const char* b);

// The space free for the user in the folder path's file would be written
// to, and the file system that folder is on; false when the folder cannot
// be examined.
bool FreeSpaceFor(const char* path, uint64_t* freeBytes, uint64_t* device);
