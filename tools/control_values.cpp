#include "tools/control_values.h"

#include "engine/document.h"
#include "toolkit/dialogs/number_parsers.h"

void ReadBackControlValues() {
  // The level's "%3d" reads back as it is; the turn angle's text may not.
  char shown[kTurnAngleTextSize];
  FormatTurnAngleText(document.turnAngle, shown, sizeof shown);
  int position = 0;
  int error = 0;
  float angle = 0.0f;
  ParseReal(shown, &position, &angle, &error);
  document.turnAngle = angle;
  HoldControlValues();
}
