// Tells the platform that a field is being edited, or no longer is: a page
// on a touch screen brings up the on-screen keyboard for it. Nothing on a
// desktop.
#pragma once

void ShowTextInput(bool editing);
