#include "shell/shell.h"

ShellState shell;

void ResetShell() {
  delete shell.figureImage;
  shell = ShellState{};
}
