// The preferences: ten bytes and a line of text kept in "Tarvo.Prf", read at
// start-up, edited in dialog 403, written at exit; and the check marks of
// the option flags.
#pragma once

#include <string>

#include "toolkit/windows/resources.h"

// Where the preferences file is read and written.
std::string PreferencesPath();
// Reads the preferences file and applies it: flags, check marks of menu 406, dialog 403's text.
void InitPreferences();
// The preferences dialog (403); confirming applies the flags and their check marks.
void DoPreferences();
// Writes the preferences file whole, replacing the old one only when all of it is written.
void SavePreferences();
// The same without the alert: false when the file could not be written.
bool WritePreferences();
// Flips a flag's check mark on item of menu; returns the new value of the flag (0 or 1).
int ToggleMenuFlag(Menu* menu, int flag, int item);
