// The level and the turn angle as the program reads them back before it
// draws or saves a document it has just opened: the control window shows
// them and, its fields untouched, gives back the same values held to the
// window's limits. For tools that draw and save as the program does.
#pragma once

// Replaces document.level and document.turnAngle by what the control
// window would give back for them.
void ReadBackControlValues();
