/*
 * Gives a fuzz target its surroundings: a scratch folder of its own, holding copies of the data
 * files, and the program or just its toolkit started on the headless backend. EnterFuzzFolder has
 * to run before WriteFuzzFile, which builds its paths from the folder recorded there.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/drawing_driver.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "program/record_resets.h"
#include "shell/startup.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/windows/resources.h"
#include "toolkit/windows/window_manager.h"

namespace {

std::string scratchFolder;  // empty until EnterFuzzFolder

void RemoveScratchFolder() {
  if (scratchFolder.empty()) return;
  // Taking an error code keeps a failed removal from throwing out of an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder, ignored);
}

}  // namespace

void EnterFuzzFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp then overwrites the six X's in place, so pattern ends
  // up holding the real folder name.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tarvo-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("tarvo fuzz: cannot make a scratch folder");
    std::abort();
  }
  scratchFolder = pattern;
  // Abort skips exit handlers, so a failed chdir below leaves the folder behind.
  std::atexit(RemoveScratchFolder);
  for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.hlp"}) {
    std::filesystem::copy_file(std::string(TARVO_DATA_DIR) + "/" + name,
                               scratchFolder + "/" + name);
  }
  if (chdir(scratchFolder.c_str()) != 0) {
    std::perror("tarvo fuzz: cannot enter the scratch folder");
    std::abort();
  }
  ForgetProgramFolder();
  RecordProgramFolder();
}

std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  std::string path = scratchFolder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  TARVO_CHECK(file != nullptr, "cannot write the input into the scratch folder");
  // Empty input skips the write, yet "wb" has already truncated what an earlier input left.
  if (size > 0) TARVO_CHECK(std::fwrite(data, 1, size, file) == size, "short write of the input");
  std::fclose(file);
  return path;
}

void StartFuzzToolkit() {
  ResetProgram();
  UseDisplayBackend(&headlessBackend);
  InitScreen();
  RegisterFonts();
}

void StartFuzzProgram() {
  ResetProgram();
  UseDisplayBackend(&headlessBackend);
  InitApplication();
}
