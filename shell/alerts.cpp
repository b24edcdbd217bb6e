/*
 * Turns an error number into an alert and, for some numbers, a request to end the program.
 * ReportError finds the number's text in a table, adds the cause and hands the result to
 * ReportMessage, which runs the alert dialog held in shell and returns its answer. The request is
 * just two flags set in shell after the dialog closes, so control still returns to the caller.
 */
#include "shell/alerts.h"

#include <cstdio>
#include <string>

#include "platform/display.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"

namespace {

struct ErrorEntry {
  int16_t number;
  const char* message;
  bool endsProgram;
};

constexpr ErrorEntry kErrors[] = {
    {kOutOfMemoryError,
     "Out of Memory  --  Try closing some windows and give more memory to the application", true},
    {kVolumeError, "Volume Error -- Disk may have been taken out of the drive", true},
    {kFileNotFoundError, "File not found Error", true},
    {kPreferencesNotSavedError, "Cannot save preferences file", true},
    {kPreferencesNotFoundError, "Cannot find preferences file", false},
    {kHelpFileNotFoundError, "Error: Help File not found", false},
    {kFileNotSavedError, "Cannot save file", false},
    {kFileNotOpenedError, "Cannot open file", false},
    {kDrawingStoppedAlert, "Drawing stopped: the file holds what was drawn", false},
    {kNameTooLongError, "The name is too long: a file name has at most 79 characters", false},
    {kNameControlError, "A file name cannot hold a line end or another control character", false},
    {kRecoveredAlert, "Tarvo was ended with unsaved changes: here they are again, not yet saved",
     false},
    {kProgramFileError,
     // Lines of their own: the capitals are wider than the wrapping counts.
     "That name is one of the program's own files:\nXResource, TMSRB.FON, COURB.FON,\n"
     "Tarvo.hlp and Tarvo.Prf.\nSave under another name.",
     false},
};

// Null means the number has no row; ErrorMessage and ReportError each handle that case.
const ErrorEntry* Find(int16_t number) {
  for (const ErrorEntry& entry : kErrors) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

}  // namespace

const char* ErrorMessage(int16_t number) {
  const ErrorEntry* entry = Find(number);
  return entry != nullptr ? entry->message : "Unknown Error number";
}

bool ReportMessage(const char* message) {
  if (display.backend == &headlessBackend) {
    // One line: a cause on the alert's second line follows a colon.
    std::string line;
    // A report must stay on one line here: "Cannot save file\nDisk full" prints as "tarvo: Cannot
    // save file: Disk full".
    for (const char* c = message; *c != '\0'; ++c)
      line += *c == '\n' ? std::string(": ") : std::string(1, *c);
    std::fprintf(stderr, "tarvo: %s\n", line.c_str());
  }
  SetItemTextByNumber(shell.alertDialog, kAlertMessageItem, message);
  return RunOkCancelDialog(shell.alertDialog);
}

bool ReportError(int16_t number, const char*, const char* cause) {
  std::string message = ErrorMessage(number);
  // An empty cause counts as none, which avoids a blank second line.
  if (cause != nullptr && *cause != '\0') message += std::string("\n") + cause;
  bool first = ReportMessage(message.c_str());
  const ErrorEntry* entry = Find(number);
  // A number without a row ends the program too: 5 shows "Unknown Error number" and sets both
  // flags, while 21 sets neither. A new non-ending error therefore needs its row in kErrors.
  if (entry == nullptr || entry->endsProgram) {
    shell.quitRequested = 1;
    shell.endedByAlert = 1;
  }
  return first;
}
