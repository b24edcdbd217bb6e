// Scripted input for tests: a list of presses, releases, moves, keys and a
// close request, each at a time on a virtual clock, fed to the input record
// by the scripted backend so that whole scenarios run without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class ScriptAction : uint8_t { Move, Press, Release, Key, Close, Wheel };

struct ScriptStep {
  uint32_t atMillis;  // virtual time at which the step happens
  ScriptAction action;
  int16_t h;  // pointer position of Move, Press and Release; Wheel: the turns
  int16_t v;
  uint8_t first;       // Key: a character, or 0 for an extended key
  uint8_t second;      // Key: the scan code of an extended key
  uint8_t shiftState;  // Key: bit 3 for Alt
};

struct InputScriptState {
  std::vector<ScriptStep> steps;
  size_t nextStep;
  uint32_t nowMillis;     // virtual clock; a pump advances it by one millisecond
  uint32_t idleMillis;    // virtual time waited since the last step
  void (*onExhausted)();  // called when input is awaited after the last step
};

extern InputScriptState inputScript;

// Empty script, clock 0, the default exhaustion handler (a message and exit 3).
void ResetInputScript();

// Makes the scripted backend the display backend and plays these steps.
void PlayInputScript(const std::vector<ScriptStep>& steps);

// True while steps remain.
bool InputScriptHasSteps();
