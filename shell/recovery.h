// The document kept when a signal ends the program with unsaved changes:
// "recovered.ls" beside the preferences, with "recovered.place" naming the
// file it belongs to, opened again at the next start until it is saved or
// another document takes its place.
#pragma once

inline constexpr char kRecoveredFile[] = "recovered.ls";
inline constexpr char kRecoveredPlaceFile[] = "recovered.place";

struct RecoveryState {
  bool started;  // start-up is over: a signal now ends the program as Quit would
  bool showing;  // the document on the screen came from recovered.ls
};

extern RecoveryState recovery;

// Nothing started, nothing recovered.
void ResetRecovery();
// Writes the document as it is into recovered.ls, and its file's path
// into recovered.place; false when either could not be written.
bool KeepRecoveredDocument();
// At start-up: when recovered.ls is there, opens it under its file's name
// in that file's folder, unsaved, and says so in alert 23. True when opened.
bool OpenRecoveredDocument();
// Removes recovered.ls and recovered.place once the document that came
// from them is saved or has made way for another.
void ForgetRecoveredDocument();
// The end on a signal: the export's temporaries removed, unsaved changes
// kept, the preferences written, no question asked; exits 128 + number.
[[noreturn]] void EndOnSignal(int number);
