// The program's resource file loaded into a clean toolkit, every shell
// handle filled as start-up fills it, the drawing window and the control
// window on the screen with the document's values.
#pragma once

#include <string>
#include <vector>

#include "platform/input_script.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/user_steps.h"
#include "toolkit/windows/resources.h"

class ShellTest : public ToolkitTest {
 protected:
  void SetUp() override;
  // The program's whole reset table, its hooks included.
  void ResetRecords() override;

  // The text of item of dialog.
  static std::string ItemText(DlogRecord* dialog, int item);
};
