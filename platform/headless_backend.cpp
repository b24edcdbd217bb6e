// The headless backend: the screen lives only in memory (tests, scripts,
// machines without a display). With nobody to give input, a wait ends the
// session with a close request, so that nothing ever waits forever.
#include "platform/display.h"

namespace {

bool OpenHeadless() {
  return true;
}
void PresentHeadless() {}
void PumpHeadless() {}
void WaitHeadless(int) {
  display.input.closeRequested = true;
}
void CloseHeadless() {}
void ShowPointerHeadless(bool) {}

}  // namespace

const DisplayBackend headlessBackend = {
    "headless",   OpenHeadless,  PresentHeadless,     PumpHeadless,
    WaitHeadless, CloseHeadless, ShowPointerHeadless, nullptr,
};
