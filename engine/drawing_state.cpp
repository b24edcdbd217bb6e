/*
 * Defines the shared drawing state; a reset clears its hooks too.
 */
#include "engine/drawing_state.h"

DrawingState drawing;

void ResetDrawing() {
  drawing = DrawingState{};
}
