// The native program's Save As, as the browser scenario does it: Alt+A,
// Return for the proposed name, Return for the level, then the window's
// close. Run in a folder holding the program's files; leaves default.ls there.
//   tarvo-web-native-save FOLDER
#include <unistd.h>

#include <cstdio>

#include "platform/directory.h"
#include "platform/input_script.h"
#include "program/record_resets.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "tests/support/input_steps.h"

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    std::fputs("usage: tarvo-web-native-save FOLDER\n", stderr);
    return 2;
  }
  RecordProgramFolder();
  ResetProgram();
  PlayInputScript(
      {ExtendedKey(100, 0x1E, true), TypeKey(200, '\r'), TypeKey(300, '\r'), CloseWindow(400)});
  InitApplication();
  return RunEventLoop();
}
