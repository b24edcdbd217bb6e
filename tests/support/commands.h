// Other programs run from tests: the tools, and independent readers.
#pragma once

#include <string>

// text in single quotes for the shell, quotes inside it kept.
std::string ShellQuote(const std::string& text);

// Runs command in the shell; its standard output, and its exit status in
// *status when given (-1 when it did not exit).
std::string CommandOutput(const std::string& command, int* status = nullptr);
// Whether the shell finds a program of that name.
bool HaveProgram(const std::string& name);
