// Tarvo: draws Lindenmayer systems with a three-dimensional turtle.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/directory.h"
#include "shell/main_loop.h"

namespace {

void PrintUsage(FILE* stream) {
  std::fputs("usage: tarvo [--help | --version]\n", stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
      std::puts("Tarvo draws Lindenmayer systems with a 3D turtle. Run it without arguments,");
      std::puts("in a folder holding XResource, TMSRB.FON, COURB.FON and Tarvo.Prf.");
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 && argc == 2) {
      std::puts("tarvo 0.1.0");
      return 0;
    }
    PrintUsage(stderr);
    return 2;
  }
  // Before anything can change the folder: the program's own files live here.
  RecordProgramFolder();
  // A file size limit makes a save fail (and show its alert) instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  return RunProgram();
}
