// What the fuzz targets share: a scratch folder of their own to write
// inputs into, the program started there as it starts for a user (without
// a window); a broken promise is reported by TARVO_CHECK (platform/check.h)
// as a crash, which the fuzzer keeps with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/check.h"

// Makes a fresh scratch folder (under $TMPDIR, or /tmp), copies the
// program's data files into it, makes it the current folder and the
// program's own folder, and removes it again at exit. Call once, first.
void EnterFuzzFolder();

// Writes data to name in the scratch folder, replacing what was there;
// returns the file's path.
std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size);

// Every record of the program as at process start, then the program's own
// start without a window: toolkit, resources, dialogs, menus, the default
// document, the preferences, the control window and the first drawing.
void StartFuzzProgram();

// Every toolkit record as at process start, with the headless display, the
// screen and the two fonts: what a resource file needs before it is loaded.
void StartFuzzToolkit();
