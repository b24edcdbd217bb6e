/*
 * Holds the program's one ShellState and resets it in place.
 */
#include "shell/shell.h"

ShellState shell;

void ResetShell() {
  shell = ShellState{};
}
