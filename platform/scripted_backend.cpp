// The scripted backend: like the headless one, no window, but input comes
// from a test's script on a virtual clock. A wait jumps the clock to the
// next step; a wait after the last step means the scenario expected input
// that never comes, which ends the run instead of hanging.
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/input_script.h"

InputScriptState inputScript;

namespace {

// Virtual time a scenario may keep waiting after its last step.
constexpr uint32_t kIdleLimitMillis = 60000;

void DefaultExhausted() {
  std::fputs("tarvo: the input script ended while input was awaited\n", stderr);
  std::exit(3);
}

void Apply(const ScriptStep& step) {
  InputRecord& input = display.input;
  switch (step.action) {
    case ScriptAction::Move:
      input.mouseH = step.h;
      input.mouseV = step.v;
      break;
    case ScriptAction::Press:
      input.mouseH = input.pressH = step.h;
      input.mouseV = input.pressV = step.v;
      input.buttonDown = true;
      input.pressLatched = true;
      break;
    case ScriptAction::Release:
      input.mouseH = step.h;
      input.mouseV = step.v;
      input.buttonDown = false;
      break;
    case ScriptAction::Key:
      PushKey(step.first, step.second, step.shiftState);
      break;
    case ScriptAction::Close:
      input.closeRequested = true;
      break;
    case ScriptAction::Wheel:
      input.wheelTurns = static_cast<int16_t>(input.wheelTurns + step.h);
      break;
  }
}

void ApplyDue() {
  if (inputScript.nextStep < inputScript.steps.size() &&
      inputScript.steps[inputScript.nextStep].atMillis <= inputScript.nowMillis) {
    inputScript.idleMillis = 0;
  }
  while (inputScript.nextStep < inputScript.steps.size() &&
         inputScript.steps[inputScript.nextStep].atMillis <= inputScript.nowMillis) {
    Apply(inputScript.steps[inputScript.nextStep++]);
  }
}

bool OpenScripted() {
  return true;
}
void PresentScripted() {}
void CloseScripted() {}
void ShowPointerScripted(bool) {}

uint64_t ScriptClock() {
  return inputScript.nowMillis;
}

void PumpScripted() {
  ++inputScript.nowMillis;
  ApplyDue();
}

// A wait lets virtual time pass up to the next step. Waiting long after the
// last step means the scenario expects input its script does not have.
void WaitScripted(int timeoutMilliseconds) {
  uint32_t wait = timeoutMilliseconds > 0 ? static_cast<uint32_t>(timeoutMilliseconds) : 1u;
  if (inputScript.nextStep >= inputScript.steps.size()) {
    inputScript.idleMillis += wait;
    if (inputScript.idleMillis < kIdleLimitMillis) return;
    if (inputScript.onExhausted != nullptr) {
      inputScript.onExhausted();
    } else {
      DefaultExhausted();
    }
    return;
  }
  uint32_t next = inputScript.steps[inputScript.nextStep].atMillis;
  uint32_t until = inputScript.nowMillis + wait;
  inputScript.nowMillis =
      next < until ? (next > inputScript.nowMillis ? next : inputScript.nowMillis) : until;
  ApplyDue();
}

}  // namespace

const DisplayBackend scriptedBackend = {
    "scripted",   OpenScripted,  PresentScripted,     PumpScripted,
    WaitScripted, CloseScripted, ShowPointerScripted, ScriptClock,
};

void ResetInputScript() {
  inputScript.steps.clear();
  inputScript.nextStep = 0;
  inputScript.nowMillis = 0;
  inputScript.idleMillis = 0;
  inputScript.onExhausted = DefaultExhausted;
}

void PlayInputScript(const std::vector<ScriptStep>& steps) {
  ResetInputScript();
  inputScript.steps = steps;
  UseDisplayBackend(&scriptedBackend);
}

bool InputScriptHasSteps() {
  return inputScript.nextStep < inputScript.steps.size();
}
