#include "platform/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/clipboard.h"
#include "platform/ending_signals.h"
#include "platform/fatal.h"
#include "platform/png_writer.h"
#include "platform/program_places.h"
#include "platform/screen.h"

#include <unistd.h>

#include <string>

DisplayState display;

namespace {

// What the executable was linked with, not state: no reset forgets it.
const DisplayBackend* offeredWindowBackend = nullptr;

}  // namespace

void ResetDisplay() {
  if (display.open && display.backend != nullptr) display.backend->close();
  display = DisplayState{};
  ResetClipboard();
  display.pointerWanted = true;
  display.pointerShown = true;
}

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// A user who starts the program where nothing can show it learns why it
// ends and how scripts run it; nothing has been read or written yet.
[[noreturn]] void EndWithoutDisplay() {
  EndWithMessage(
      "Error: No display could be opened; set TARVO_VIDEO=headless to run without a window\n", 1);
}

}  // namespace

const DisplayBackend* ChooseDisplayBackend() {
  if (display.backend != nullptr) return display.backend;
#ifdef __EMSCRIPTEN__
  // In a page there is one screen, the canvas; the choice is made here, not
  // before the program starts, because the program's reset forgets it.
  display.backend = &webBackend;
  return display.backend;
#endif
  const char* forced = std::getenv("TARVO_VIDEO");
  if (forced != nullptr && std::strcmp(forced, "headless") == 0) {
    display.backend = &headlessBackend;
  } else if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER")) {
    display.backend = offeredWindowBackend;
  }
  return display.backend;
}

void OfferWindowBackend(const DisplayBackend* backend) {
  offeredWindowBackend = backend;
}

void UseDisplayBackend(const DisplayBackend* backend) {
  display.backend = backend;
}

void OpenDisplay() {
  if (display.open) return;
  const DisplayBackend* backend = ChooseDisplayBackend();
  if (backend == nullptr || !backend->open()) EndWithoutDisplay();
  display.open = true;
  if (getcwd(display.startFolder, sizeof display.startFolder) == nullptr) {
    display.startFolder[0] = '\0';
  }
  // Installed, screenshots go to the pictures folder, never the start folder.
  if (!ScreenshotFolder().empty()) {
    std::snprintf(display.startFolder, sizeof display.startFolder, "%s",
                  ScreenshotFolder().c_str());
  }
  display.presentedChangeCount = screen.changeCount - 1;  // the first present always shows
  display.lastServiceMicros = MonotonicMicros();
  PresentScreenNow();
}

void CloseDisplay() {
  if (!display.open) return;
  display.backend->close();
  display.open = false;
}

void PresentScreenNow() {
  if (!display.open) return;
  if (display.pointerShown != display.pointerWanted) {
    display.backend->showPointer(display.pointerWanted);
    display.pointerShown = display.pointerWanted;
  }
  if (display.presentedChangeCount == screen.changeCount) return;
  const uint64_t started = MonotonicMicros();
  display.backend->present();
  display.presentedChangeCount = screen.changeCount;
  ++display.presentCount;
  display.lastPresentMicros = MonotonicMicros();
  // A quarter of the newest: one slow present (the first, a resize) does
  // not hold the screen back for long.
  const uint64_t cost = display.lastPresentMicros - started;
  display.presentCostMicros = (3 * display.presentCostMicros + cost) / 4;
}

void ServiceDisplayFromClock() {
  display.pollsSinceClockRead = 0;
  if (!display.open) return;
  uint64_t now = MonotonicMicros();
  // A script's clock is virtual: every service moves it on, so scenarios do
  // not depend on how fast the machine draws.
  bool virtualClock = display.backend->clockMillis != nullptr;
  if (!virtualClock && now - display.lastServiceMicros < kPresentIntervalMicros) return;
  const bool presentDue = virtualClock || PresentDueAt(now);
  display.lastServiceMicros = now;
  display.backend->pumpEvents();
  if (presentDue) PresentScreenNow();
  ActOnEndingSignal();
}

void WaitForDisplayInput(int timeoutMilliseconds) {
  if (!display.open) return;
  PresentScreenNow();
  display.backend->waitEvents(timeoutMilliseconds);
  display.lastServiceMicros = MonotonicMicros();
  PresentScreenNow();
  ActOnEndingSignal();
}

uint64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

void PushKey(uint8_t first, uint8_t second, uint8_t shiftState) {
  InputRecord& input = display.input;
  if (input.keyCount >= kKeyQueueSize) return;
  input.keys[(input.keyHead + input.keyCount) % kKeyQueueSize] =
      KeyEntry{first, second, shiftState};
  ++input.keyCount;
}

bool PopKey(KeyEntry& key) {
  InputRecord& input = display.input;
  if (input.keyCount == 0) return false;
  key = input.keys[input.keyHead];
  input.keyHead = static_cast<uint16_t>((input.keyHead + 1) % kKeyQueueSize);
  --input.keyCount;
  return true;
}

// The browser build's screenshot is a download made by the page.
#ifndef __EMSCRIPTEN__
void WriteScreenshot() {
  ++display.screenshotCount;
  std::snprintf(display.lastScreenshotName, sizeof display.lastScreenshotName, "tarvo-%d.png",
                display.screenshotCount);
  std::string path = std::string(display.startFolder[0] ? display.startFolder : ".") + "/" +
                     display.lastScreenshotName;
  std::string error;
  if (!WriteScreenPng(path.c_str(), 0, 0, kScreenWidth - 1, kScreenHeight - 1, &error)) {
    std::fprintf(stderr, "tarvo: cannot write %s: %s\n", path.c_str(), error.c_str());
    display.lastScreenshotName[0] = '\0';
  }
}
#endif
