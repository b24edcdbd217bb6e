// Tarvo: draws Lindenmayer systems with a three-dimensional turtle.
#include <getopt.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/parallel_drawing.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/ending_signals.h"
#include "platform/program_places.h"
#include "shell/main_loop.h"
#include "shell/recovery.h"

namespace {

constexpr int kUsageStatus = 2;

const char kUsage[] = "usage: tarvo [--help | --version] [--threads N] [FILE]\n";

const char kHelp[] =
    "Tarvo draws Lindenmayer systems with a 3D turtle.\n"
    "  FILE           a Tarvo document to open at start\n"
    "  --threads N    draw the deepest level and long levels below it on N threads, 1..256\n"
    "                 (default: the cores it may run on; 1 draws on one thread)\n"
    "  -h, --help     print this help\n"
    "  --version      print the version\n"
    "Installed, Tarvo reads its data from ../share/tarvo beside its executable and keeps\n"
    "Tarvo.Prf in $XDG_CONFIG_HOME/tarvo (~/.config/tarvo). Run from a build folder,\n"
    "it reads XResource, TMSRB.FON, COURB.FON and Tarvo.Prf from the folder it starts in.\n";

enum OptionCode { kOptionHelp = 'h', kOptionVersion = 256, kOptionThreads };

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptionHelp},
    {"version", no_argument, nullptr, kOptionVersion},
    {"threads", required_argument, nullptr, kOptionThreads},
    {nullptr, 0, nullptr, 0},
};

// A thread count of digits only, 1..256; 0 when the text is none.
int ReadThreads(const char* text) {
  if (text == nullptr || std::strlen(text) > 3 ||
      std::strspn(text, "0123456789") != std::strlen(text))
    return 0;
  int threads = std::atoi(text);
  return threads >= 1 && threads <= 256 ? threads : 0;
}

// Reads the command line: -1 to run the program with *startFile (none when
// nullptr) on *threads threads, else the exit status after the help, the
// version or a message.
int ReadCommandLine(int argc, char** argv, const char** startFile, int* threads) {
  *startFile = nullptr;
  *threads = MachineThreads();
  opterr = 0;
  for (;;) {
    int code = getopt_long(argc, argv, "h", kLongOptions, nullptr);
    if (code == -1) break;
    if (code == kOptionThreads) {
      *threads = ReadThreads(optarg);
      if (*threads != 0) continue;
      std::fprintf(stderr, "tarvo: threads must be a whole number from 1 to 256: %s\n", optarg);
      std::fputs(kUsage, stderr);
      return kUsageStatus;
    }
    if (code == kOptionHelp) {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (code == kOptionVersion) {
      std::puts("tarvo " TARVO_VERSION);
      return 0;
    }
    std::fprintf(stderr, "tarvo: unknown option: %s\n", argv[optind - 1]);
    std::fputs(kUsage, stderr);
    return kUsageStatus;
  }
  if (argc - optind > 1) {
    std::fprintf(stderr, "tarvo: only one file can be opened: %s\n", argv[optind + 1]);
    std::fputs(kUsage, stderr);
    return kUsageStatus;
  }
  if (optind < argc) *startFile = argv[optind];
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* startFile = nullptr;
  int threads = 1;
  if (int status = ReadCommandLine(argc, argv, &startFile, &threads); status >= 0) return status;
  // Before anything can change the folder: the program's own files live
  // here, or, installed, in the folders the layout names.
  FindProgramPlaces(ExecutablePath());
  RecordProgramFolder();
  // A file size limit makes a save fail (and show its alert) instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CatchEndingSignals(EndOnSignal);
#ifndef __EMSCRIPTEN__
  OfferWindowBackend(&sdlBackend);
#endif
  return RunProgram(startFile, threads);
}
