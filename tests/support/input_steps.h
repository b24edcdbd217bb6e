// Steps of input scripts, named as a user does them.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/input_script.h"

inline ScriptStep MoveTo(uint32_t at, int h, int v) {
  return ScriptStep{at, ScriptAction::Move, static_cast<int16_t>(h), static_cast<int16_t>(v), 0, 0,
                    0};
}
inline ScriptStep PressAt(uint32_t at, int h, int v) {
  return ScriptStep{at, ScriptAction::Press, static_cast<int16_t>(h), static_cast<int16_t>(v), 0, 0,
                    0};
}
inline ScriptStep ReleaseAt(uint32_t at, int h, int v) {
  return ScriptStep{
      at, ScriptAction::Release, static_cast<int16_t>(h), static_cast<int16_t>(v), 0, 0, 0};
}
inline ScriptStep TypeKey(uint32_t at, char character) {
  return ScriptStep{at, ScriptAction::Key, 0, 0, static_cast<uint8_t>(character), 0, 0};
}
inline ScriptStep ExtendedKey(uint32_t at, int scan, bool alt = false) {
  return ScriptStep{at,
                    ScriptAction::Key,
                    0,
                    0,
                    0,
                    static_cast<uint8_t>(scan),
                    static_cast<uint8_t>(alt ? 0x08 : 0)};
}
// Turns the mouse wheel: away from the user for positive turns.
inline ScriptStep TurnWheel(uint32_t at, int turns) {
  return ScriptStep{at, ScriptAction::Wheel, static_cast<int16_t>(turns), 0, 0, 0, 0};
}
inline ScriptStep CloseWindow(uint32_t at) {
  return ScriptStep{at, ScriptAction::Close, 0, 0, 0, 0, 0};
}

// Thrown when a scenario waits for input its script does not have.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the input script ended while input was awaited") {}
};

// Plays steps with exhaustion turned into a ScriptExhausted exception.
inline void PlaySteps(const std::vector<ScriptStep>& steps) {
  PlayInputScript(steps);
  inputScript.onExhausted = [] { throw ScriptExhausted(); };
}
