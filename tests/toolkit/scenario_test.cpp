// A user's session with the toolkit and the real resource file: a menu is
// pulled down and an item chosen, a number dialog runs and its field is
// typed into, a file list is scrolled and a row picked.
#include <gtest/gtest.h>

#include "shell/resource_numbers.h"
#include "tests/support/input_steps.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/user_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

class ScenarioTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResourceFileFrom(TARVO_SOURCE_DIR "/data/XResource");
    PaintMenuBar();
    PresentWindow(FindWindowByID(kDrawingWindow));
  }
  using Spot = ScreenSpot;
};

TEST_F(ScenarioTest, ChooseAMenuItemEnterANumberAndPickAFile) {
  // Divisors > Divisor... with the mouse.
  Play(ChooseFromMenu("Divisors", "Divisor...", 10));
  InputEvent event{};
  WaitForEvent(0xFFFF, event);
  ASSERT_EQ(event.kind, MouseDown);
  WindowHead* window = nullptr;
  ASSERT_EQ(LocateWindowPart(event.pressH, event.pressV, &window), partMenuBar);
  MenuChoice choice = TrackMenuBar(event.pressH, event.pressV);
  EXPECT_EQ(LowWord(choice), kDivisorMenu);
  EXPECT_EQ(HighWord(choice), kDivisor1Item);

  // The number dialog takes the typing at once: erase, type 2.5, Return.
  DlogRecord* number = GetDialogByNumber(kNumberDialog);
  constexpr int kNumberField = 3;
  SetItemTextByNumber(number, kNumberField, FormatReal(3.0f));
  OpenDialog(number);
  std::vector<ScriptStep> typing;
  for (int i = 0; i < 8; ++i)
    typing.push_back(TypeKey(20 + i, '\b'));
  for (char c : std::string("2.5\r"))
    typing.push_back(TypeKey(40, c));
  Play(typing);
  int16_t hit = 0;
  RunModalDialog(nullptr, &hit);
  EXPECT_EQ(hit, DialogItemNumber(number, "OK"));
  EXPECT_FALSE(InputScriptHasSteps());
  float divisor = 0;
  GetItemReal(number, kNumberField, &divisor, 0.0f, 10000.0f);
  EXPECT_EQ(divisor, 2.5f);
  DismissWindow(number);

  // The open-file dialog: a list of 30 names, scrolled down one row, then
  // the second visible row picked.
  DlogRecord* open = GetDialogByNumber(kGetFileDialog);
  OpenDialog(open);
  ListHandle list = nullptr;
  NewListInItem(open, 3, &list);
  for (int i = 1; i <= 30; ++i)
    AppendListRow(("file" + std::to_string(i) + ".ls").c_str(), list);
  const ListRecord& rows = **list;
  ASSERT_GT(rows.thumb, -1.0f) << "more names than fit: the scroll bar is on";
  Spot down = {open->bounds.left + rows.view.right + 7, open->bounds.top + rows.view.bottom - 7};
  Spot second = {open->bounds.left + rows.view.left + 30, open->bounds.top + rows.view.top + 18};
  Play({PressAt(10, down.h, down.v), ReleaseAt(11, down.h, down.v), PressAt(20, second.h, second.v),
        ReleaseAt(21, second.h, second.v)});
  for (int press = 0; press < 2; ++press) {
    RunModalDialog(nullptr, &hit);
    ASSERT_EQ(hit, 3) << "the list item";
    SetCurrentPort(open);
    Point local{};
    GetMouseLocal(local);
    ListClick(local, 0, list);
  }
  EXPECT_EQ(rows.topRow, 2);
  EXPECT_EQ(GetListSelection(list), 2) << "row 3, the second one shown";
  char picked[kRowTextSize];
  LGetCell(picked, ListCell{static_cast<int16_t>(GetListSelection(list) + 1), 0}, list);
  EXPECT_STREQ(picked, "file3.ls");
  DisposeList(list);
  DismissWindow(open);
}

}  // namespace
