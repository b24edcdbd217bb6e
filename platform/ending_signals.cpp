#include "platform/ending_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t notedSignal = 0;
void (*endingHook)(int) = nullptr;
bool hookRan = false;

void NoteSignal(int number) {
  notedSignal = number;
}

}  // namespace

void CatchEndingSignals(void (*hook)(int number)) {
  endingHook = hook;
  hookRan = false;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Waits that a signal breaks go on by themselves; the wait for input is
  // bounded, so the signal is acted on within it.
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGHUP, SIGINT})
    sigaction(number, &action, nullptr);
}

void ResetEndingSignals() {
  endingHook = nullptr;
  hookRan = false;
  notedSignal = 0;
}

int PendingEndingSignal() {
  return notedSignal;
}

void ActOnEndingSignal() {
  if (notedSignal == 0 || endingHook == nullptr || hookRan) return;
  hookRan = true;
  endingHook(notedSignal);
}
