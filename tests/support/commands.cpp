/*
 * Runs shell commands through popen and gathers their standard output and exit status; the program
 * lookup is one such command, judged by its status alone.
 */
#include "tests/support/commands.h"

#include <sys/wait.h>

#include <cstdio>

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // An inner quote closes the string, adds an escaped quote and reopens it.
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CommandOutput(const std::string& command, int* status) {
  std::string text;
  if (status != nullptr) *status = -1;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    text.append(buffer, got);
  int raw = pclose(pipe);
  // A command killed by a signal leaves the -1 set above.
  if (status != nullptr && WIFEXITED(raw)) *status = WEXITSTATUS(raw);
  return text;
}

bool HaveProgram(const std::string& name) {
  int status = -1;
  CommandOutput("command -v " + ShellQuote(name) + " >/dev/null 2>&1", &status);
  return status == 0;
}
