// Error alerts: a message by number in the alert dialog, and the end of the
// program after the current event for the numbers that call for it.
#pragma once

#include <cstdint>

// The alert table's numbers (alerts.cpp), each named after its message.
inline constexpr int16_t kOutOfMemoryError = 1;
inline constexpr int16_t kVolumeError = 8;
inline constexpr int16_t kFileNotFoundError = 9;
inline constexpr int16_t kPreferencesNotSavedError = 10;
inline constexpr int16_t kPreferencesNotFoundError = 11;
inline constexpr int16_t kHelpFileNotFoundError = 12;
inline constexpr int16_t kFileNotSavedError = 20;
inline constexpr int16_t kFileNotOpenedError = 21;
// An export stopped before its end: what was drawn is in the file.
inline constexpr int16_t kDrawingStoppedAlert = 22;
// Save As to one of the program's own files, refused.
inline constexpr int16_t kProgramFileError = 25;
// Said at start when the last run ended on a signal with unsaved changes.
inline constexpr int16_t kRecoveredAlert = 23;
// A name a file dialog refused: too long, or holding a control character.
inline constexpr int16_t kNameTooLongError = 26;
inline constexpr int16_t kNameControlError = 27;

// The message of an error number.
const char* ErrorMessage(int16_t number);
// Shows the alert, with cause (why, in the system's words) as its second
// line when given; every number but 11, 12 and 20 to 27 ends the program
// after the current event, with status 1. True when item 1 closed the alert.
bool ReportError(int16_t number, const char* routine, const char* cause = nullptr);
// Shows message in the alert as a non-ending error's; true when item 1
// closed it. Without a window (headless) the message also goes to
// standard error, as no one sees the alert.
bool ReportMessage(const char* message);
