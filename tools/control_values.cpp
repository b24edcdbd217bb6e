/*
 * Leaves the whole read-back to HoldControlValues, adding nothing itself.
 */
#include "tools/control_values.h"

#include "engine/document.h"

void ReadBackControlValues() {
  HoldControlValues();
}
