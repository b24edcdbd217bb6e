// Error alerts: a message by number in the alert dialog, and the end of the
// program after the current event for the numbers that call for it.
#pragma once

#include <cstdint>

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
