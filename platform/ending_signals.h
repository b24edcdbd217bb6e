// Ending on a signal: SIGTERM, SIGHUP and SIGINT are only noted by their
// handler; the program acts on one at its next wait or poll for input,
// where it stands between two steps of its work, through one hook.
#pragma once

// Installs the handlers and the hook that ends the program; the hook is
// called once, with the signal's number, and is not expected to return.
void CatchEndingSignals(void (*hook)(int number));
// Forgets the hook and any noted signal; the handlers stay (tests).
void ResetEndingSignals();
// The noted signal's number; 0 when none came.
int PendingEndingSignal();
// Calls the hook when a signal is noted and the hook has not run yet.
void ActOnEndingSignal();
