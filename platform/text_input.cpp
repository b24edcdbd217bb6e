#include "platform/text_input.h"

// A desktop's keyboard is always there.
void ShowTextInput(bool) {}
