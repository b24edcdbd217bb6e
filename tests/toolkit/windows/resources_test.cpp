/*
 * Feeds small resource files to the loader as strings and checks the linked lists and menu bar
 * numbers it leaves in the global `resources`. Load empties that global before parsing, because
 * LoadResourceText on its own appends to what is there. Menu sizes come from the global `text`
 * metrics at load time, so the fixture resets those before each test. Fixed examples cover fields
 * and record layouts, while the truncation and mutation tests check general rules, the second
 * relying on LimitViolations alone. The last fixture goes through a real file in a temporary
 * folder, which must be the current folder when LoadResourceFile runs.
 */
#include "toolkit/windows/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "toolkit/graphics/text.h"

namespace {

// The byte 0x11 in a text field marks a command key: the loader stores it and the character after
// it as "(Alt O)". A string of its own keeps the escape apart from what follows; written in one
// literal, "\x11Bc" would read B and c as more hex digits.
const std::string kCommandKey = "\x11";

// The reset comes first because loading appends. The size is passed along with the pointer, so a
// zero byte inside the string, as the mutation test inserts, does not shorten the input.
void Load(const std::string& file) {
  ResetResources();
  LoadResourceText(file.data(), file.size());
}

// Works for each record type that has a `next` link; an empty list gives 0. The tests assert on
// this count before they follow links, so that a short list fails the check and is not
// dereferenced.
template <typename Record>
int Length(const Record* head) {
  int length = 0;
  for (; head != nullptr; head = head->next)
    ++length;
  return length;
}

// Index 0 gives the head, and an index past the end gives null, so callers check the length before
// they use the result.
template <typename Record>
const Record* Nth(const Record* head, int index) {
  for (; head != nullptr && index > 0; head = head->next)
    --index;
  return head;
}

// First-match lookups as the managers do them.
const Window* FirstWindow(int16_t number) {
  for (const Window* w = resources.headWindow; w != nullptr; w = w->next) {
    if (w->number == number) return w;
  }
  return nullptr;
}

const Menu* FirstMenu(int16_t id) {
  for (const Menu* m = resources.headMenu; m != nullptr; m = m->next) {
    if (m->menuId == id) return m;
  }
  return nullptr;
}

const Picture* FirstPicture(int16_t number) {
  for (const Picture* p = resources.headPicture; p != nullptr; p = p->next) {
    if (p->number == number) return p;
  }
  return nullptr;
}

const ItemList* FirstItemList(int16_t id) {
  for (const ItemList* l = resources.headDITL; l != nullptr; l = l->next) {
    if (l->id == id) return l;
  }
  return nullptr;
}

// The sides are given as top, left, bottom, right, the order in which the resource text holds
// them. RectText prints the same order, so a failure message can be compared with the input
// directly.
bool SameRect(const Rectangle& r, int top, int left, int bottom, int right) {
  return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}

std::string RectText(const Rectangle& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
         "," + std::to_string(r.right);
}

// Taking the array by reference makes N the size of the record's own field. The search stops at N,
// so a field without a terminator is reported without reading past it.
template <size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

// Everything a record may hold after any input, whatever its shape.
std::string LimitViolations() {
  // Problems are gathered as text and not asserted here, so a caller can compare the result with
  // "" and add its own cut position or round number to the message.
  std::string problems;
  for (const Picture* p = resources.headPicture; p != nullptr; p = p->next) {
    // The sides are limited when the record is made: 100 becomes 80 and -3 becomes 0.
    if (p->frame.bottom < 0 || p->frame.bottom > kPictureSide || p->frame.right < 0 ||
        p->frame.right > kPictureSide)
      problems += " picture frame " + RectText(p->frame);
  }
  for (const Window* w = resources.headWindow; w != nullptr; w = w->next) {
    if (!Terminated(w->title)) problems += " window title";
    // The file has no fields for these two; the loader fills in 4 and 0. A dialog's kind does come
    // from the file, so the loop below checks only its visible flag.
    if (w->kind != 4 || w->visible != 0) problems += " window kind/visible";
  }
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    if (!Terminated(d->title)) problems += " dialog title";
    if (d->visible != 0) problems += " dialog visible";
  }
  for (const ItemList* l = resources.headDITL; l != nullptr; l = l->next) {
    // The count must describe the links really present, not the number in the file: a negative
    // count in the file gives 0 and no items.
    if (l->count != Length(l->items)) problems += " item count";
    for (const DialogItem* i = l->items; i != nullptr; i = i->next) {
      if (!Terminated(i->text)) problems += " item text";
      if (i->value != 0) problems += " item value";
    }
  }
  for (const Menu* m = resources.headMenu; m != nullptr; m = m->next) {
    if (!Terminated(m->title)) problems += " menu title";
    // Here the count can also be smaller than the file's, because items with empty text are read
    // but not kept.
    if (m->itemCount != Length(m->items)) problems += " menu count";
    // The file has no title rectangle; a freshly loaded menu holds -1 on all four sides.
    if (!SameRect(m->titleRect, -1, -1, -1, -1)) problems += " title rect";
    if (m->pullDown.top != 20 || m->pullDown.left != 0) problems += " pull-down corner";
    long longest = 0;
    for (const MenuItem* i = m->items; i != nullptr; i = i->next) {
      if (!Terminated(i->text) || i->text[0] == '\0') problems += " menu item text";
      if (i->checked != 0 || i->enabled != 1) problems += " menu item flags";
      longest = std::max(longest, static_cast<long>(std::strlen(i->text)));
    }
    // Sized from what was kept, with the metrics in force.
    long bottom = std::min(32767L, 20L + m->itemCount * (text.lineHeight + 2L));
    // Only the bottom edge is capped. The right edge stays small because item texts are cut: 39
    // characters of width 6 give 25 + 234 = 259.
    if (m->pullDown.bottom != bottom || m->pullDown.right != 25 + longest * text.charWidth)
      problems += " pull-down " + RectText(m->pullDown);
  }
  // The last slot is never filled, so a walk along the bar always meets a 0 that ends it.
  if (resources.menuBarIDs[kMenuBarEntries - 1] != 0) problems += " bar not ended";
  return problems;
}

// Looks at each bar slot and not just the first, so a number left behind further along is noticed
// too.
bool NothingLoaded() {
  if (resources.headPicture || resources.headWindow || resources.headDialog || resources.headDITL ||
      resources.headMenu)
    return false;
  for (int16_t id : resources.menuBarIDs) {
    if (id != 0) return false;
  }
  return true;
}

class ResourceTest : public ::testing::Test {
 protected:
  // One test changes the text metrics, and the expected pull-down sizes elsewhere assume a line
  // height of 12 and a character width of 6. Resetting them here keeps the tests independent of
  // their order.
  void SetUp() override {
    ResetText();
    ResetResources();
  }
  void TearDown() override { ResetResources(); }
};

// ---- between resources ----

TEST_F(ResourceTest, TextWithoutTypeNamesLoadsNothing) {
  // Between resources the text is taken in pieces of up to four characters, and a line end closes
  // a piece early. "WIN\nD\n" is therefore "WIN\n" and "D\n", and neither is a type name.
  const struct {
    const char* label;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"blank lines", "\n\n\n\n"},
      {"blank lines with spaces", "   \n\t\n  \n"},
      {"notes", "notes about\nthe menus\n"},
      // Pieces are "xWIN", "D\n": the name straddles two pieces.
      {"name off the piece grid", "xWIND\n601|1|2|3|4|T|\n"},
      {"lower case", "wind\n601|1|2|3|4|T|\n"},
      {"name cut by a line end", "WIN\nD\n"},
  };
  for (const auto& c : cases) {
    Load(c.file);
    EXPECT_TRUE(NothingLoaded()) << c.label;
  }
}

// A null pointer is ignored whatever size comes with it. The first half shows that records already
// loaded stay, the second that nothing appears in an empty store.
TEST_F(ResourceTest, NoTextLoadsNothing) {
  Load("WIND\n1|0|0|9|9|kept|\n");
  LoadResourceText(nullptr, 100);
  EXPECT_EQ(Length(resources.headWindow), 1);
  ResetResources();
  LoadResourceText(nullptr, 100);
  EXPECT_TRUE(NothingLoaded());
}

// Since a line end closes its piece, the WIND after either note starts a new piece and is
// recognised, whatever the length of the note.
TEST_F(ResourceTest, BlankLinesAndNotesBetweenResourcesArePassedOver) {
  // "abc\n" and "\n" are pieces of their own; "Note" and "s:\n" too.
  Load("\n\nabc\nWIND\n1|0|0|9|9|A|\n\nNotes:\nWIND\n2|0|0|9|9|B|\n\n");
  ASSERT_EQ(Length(resources.headWindow), 2);
  EXPECT_STREQ(resources.headWindow->title, "A");
  EXPECT_STREQ(resources.headWindow->next->title, "B");
}

TEST_F(ResourceTest, ResetFreesEverythingAndClearsTheBar) {
  Load(
      "WIND\n1|0|0|9|9|A|\nMENU\n2|1|M|\n x|x|\nMBAR\n1|2|\nPICT\n3|0|0|1|1|\n0\n"
      "DITL\n4|1|\n1|0|0|9|9|t|\nDLOG\n5|0|4|0|0|9|9|D|\n");
  // Without this check the test would also pass if the text had failed to load at all.
  ASSERT_FALSE(NothingLoaded());
  ResetResources();
  EXPECT_TRUE(NothingLoaded());
}

// ---- number fields ----

TEST_F(ResourceTest, NumberFieldConversion) {
  // Conversion skips leading white space, takes an optional sign, reads digits up to the first
  // other character and saturates at the 16-bit limits. The line end after WIND does not count
  // towards the 255 characters: 253 blanks and "42" make exactly 255, while 254 blanks leave room
  // only for the 4.
  const struct {
    const char* label;
    std::string field;
    int16_t expected;
  } cases[] = {
      {"line end and two spaces", "\n  42", 42},
      {"empty", "", 0},
      {"digits then letters", "12abc", 12},
      {"negative", "-17", -17},
      {"plus sign", "+5", 5},
      {"tabs and returns first", "\t\r\n 7", 7},
      {"letters first", "abc12", 0},
      {"sign then blank", "- 5", 0},
      {"two signs", "--5", 0},
      {"digits, blank, digits", "1 2", 1},
      {"trailing blanks", "8  \n", 8},
      {"largest", "32767", 32767},
      {"smallest", "-32768", -32768},
      {"too large saturates", "40000", 32767},
      {"too small saturates", "-99999", -32768},
      {"300 digits saturate", std::string(300, '9'), 32767},
      {"leading zeros", "000000000000000000000000000013", 13},
      // Only the first 255 characters are converted.
      {"number inside the limit", std::string(253, ' ') + "42", 42},
      {"number across the limit", std::string(254, ' ') + "42", 4},
      {"number past the limit", std::string(255, ' ') + "42", 0},
  };
  for (const auto& c : cases) {
    // The rectangle after the field shows that the field ended at its bar.
    Load("WIND\n" + c.field + "|1|2|3|4|T|\n");
    // The count is asserted, not just expected, because the lines below dereference the head.
    ASSERT_EQ(Length(resources.headWindow), 1) << c.label;
    EXPECT_EQ(resources.headWindow->number, c.expected) << c.label;
    EXPECT_TRUE(SameRect(resources.headWindow->bounds, 1, 2, 3, 4))
        << c.label << ": " << RectText(resources.headWindow->bounds);
    EXPECT_STREQ(resources.headWindow->title, "T") << c.label;
  }
}

// ---- text fields ----

TEST_F(ResourceTest, TextFieldStorage) {
  // The first command key ends the stored text, and the rest of the field is read and dropped up
  // to its bar. The limit of 240 applies to the expanded text: after 236 letters only four places
  // are left, so "(Alt O)" is stored as "(Alt".
  const struct {
    const char* label;
    std::string field;
    std::string expected;
  } cases[] = {
      {"plain", "OK", "OK"},
      {"empty", "", ""},
      {"blanks kept", "  x  ", "  x  "},
      {"line end kept", "two\nlines", "two\nlines"},
      {"command key", "Open..." + kCommandKey + "O", "Open...(Alt O)"},
      {"command key ends the text", "Open..." + kCommandKey + "Oxyz", "Open...(Alt O)"},
      {"second command key dropped", "A" + kCommandKey + "Bc" + kCommandKey + "D", "A(Alt B)"},
      // The character after 0x11 is taken whatever it is, even a bar.
      {"bar as the key", "A" + kCommandKey + "|", "A(Alt |)"},
      {"exactly 240", std::string(240, 'a'), std::string(240, 'a')},
      {"241 cut", std::string(241, 'a'), std::string(240, 'a')},
      {"4000 cut", std::string(4000, 'b'), std::string(240, 'b')},
      {"command key cut at the limit", std::string(236, 'a') + kCommandKey + "O",
       std::string(236, 'a') + "(Alt"},
      {"command key after the limit", std::string(240, 'a') + kCommandKey + "O",
       std::string(240, 'a')},
  };
  for (const auto& c : cases) {
    // The field under test belongs to the first item. The second item comes out right only if the
    // loader used up the whole first field, including the part it did not store.
    Load("DITL\n700|2|\n0|0|0|0|0|" + c.field + "|\n4|1|2|3|4|next|\n");
    const ItemList* list = resources.headDITL;
    ASSERT_NE(list, nullptr) << c.label;
    ASSERT_EQ(Length(list->items), 2) << c.label;
    EXPECT_EQ(std::string(list->items->text), c.expected) << c.label;
    const DialogItem* second = list->items->next;
    EXPECT_EQ(second->kind, 4) << c.label;
    EXPECT_TRUE(SameRect(second->rect, 1, 2, 3, 4)) << c.label << ": " << RectText(second->rect);
    EXPECT_STREQ(second->text, "next") << c.label;
  }
}

// Window and dialog titles keep 80 characters, menu titles and item texts 39. The cut affects
// storage only: the loader still reads on to the bar, or the resources that follow would be lost.
TEST_F(ResourceTest, TitlesAreCutToTheirRecords) {
  const std::string longTitle(4000, 't');
  Load("WIND\n1|0|0|9|9|" + longTitle + "|\nDLOG\n2|0|3|0|0|9|9|" + longTitle + "|\nMENU\n3|1|" +
       longTitle + "|\n " + std::string(50, 'i') + "|i|\nWIND\n4|0|0|9|9|end|\n");
  ASSERT_EQ(Length(resources.headWindow), 2);
  EXPECT_EQ(std::string(resources.headWindow->title), std::string(80, 't'));
  EXPECT_STREQ(resources.headWindow->next->title, "end");
  ASSERT_NE(resources.headDialog, nullptr);
  EXPECT_EQ(std::string(resources.headDialog->title), std::string(80, 't'));
  EXPECT_EQ(resources.headDialog->itemListId, 3);
  const Menu* menu = FirstMenu(3);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(std::string(menu->title), std::string(39, 't'));
  ASSERT_EQ(menu->itemCount, 1);
  EXPECT_EQ(std::string(menu->items->text), std::string(39, 'i'));
  // The command character is a field of its own after the text, so cutting the text does not
  // disturb it.
  EXPECT_EQ(menu->items->commandCharacter, 'i');
  // Width from the stored 39 characters: 25 + 39 * 6.
  EXPECT_EQ(menu->pullDown.right, 259);
}

// ---- record layouts ----

TEST_F(ResourceTest, WindowLayout) {
  // The fields are number, top, left, bottom, right and title. Each value is different, so two
  // fields read in the wrong order would show.
  Load("WIND\n601|40|10|440|410|Figure|\n");
  const Window* w = resources.headWindow;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->number, 601);
  EXPECT_TRUE(SameRect(w->bounds, 40, 10, 440, 410)) << RectText(w->bounds);
  EXPECT_EQ(w->kind, 4);
  EXPECT_EQ(w->visible, 0);
  EXPECT_STREQ(w->title, "Figure");
  EXPECT_EQ(w->next, nullptr);
}

TEST_F(ResourceTest, DialogLayout) {
  // The kind and the item list number come between the dialog's number and its rectangle. The kind
  // is kept as given, unlike a window's, which is always 4.
  Load("DLOG\n602|16|700|50|60|250|400|Level|\n");
  const DlogRecord* d = resources.headDialog;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->number, 602);
  EXPECT_EQ(d->kind, 16);
  EXPECT_EQ(d->itemListId, 700);
  EXPECT_TRUE(SameRect(d->bounds, 50, 60, 250, 400)) << RectText(d->bounds);
  EXPECT_EQ(d->visible, 0);
  EXPECT_STREQ(d->title, "Level");
  EXPECT_EQ(d->next, nullptr);
}

TEST_F(ResourceTest, ItemListLayout) {
  // After the list's number and count, each item gives kind, four sides and text. The side of -200
  // has to arrive unchanged: the loader does not put a rectangle's sides in order.
  Load("DITL\n700|3|\n4|10|20|30|80|OK|\n2|40|20|60|-200|Name|\n10|5|6|7|8|999|\n");
  const ItemList* list = FirstItemList(700);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, resources.headDITL);
  EXPECT_EQ(list->count, 3);
  ASSERT_EQ(Length(list->items), 3);
  const struct {
    int16_t kind;
    Rectangle rect;
    const char* text;
  } expected[] = {
      {4, {10, 20, 30, 80}, "OK"}, {2, {40, 20, 60, -200}, "Name"}, {10, {5, 6, 7, 8}, "999"}};
  const DialogItem* item = list->items;
  for (const auto& e : expected) {
    EXPECT_EQ(item->kind, e.kind) << e.text;
    EXPECT_TRUE(SameRect(item->rect, e.rect.top, e.rect.left, e.rect.bottom, e.rect.right))
        << e.text << ": " << RectText(item->rect);
    EXPECT_EQ(item->value, 0) << e.text;
    EXPECT_STREQ(item->text, e.text);
    item = item->next;
  }
  EXPECT_EQ(list->next, nullptr);
}

TEST_F(ResourceTest, MenuLayout) {
  // The blank that leads each item line is not part of the text. The key shown in the text and the
  // command character are separate fields: the first ends up in "(Alt Q)", the second in
  // commandCharacter.
  Load("MENU\n401|2|File|\n Open...|O|\n Quit" + kCommandKey + "Q|Q|\n");
  const Menu* menu = resources.headMenu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->menuId, 401);
  EXPECT_TRUE(SameRect(menu->titleRect, -1, -1, -1, -1)) << RectText(menu->titleRect);
  EXPECT_STREQ(menu->title, "File");
  EXPECT_EQ(menu->itemCount, 2);
  ASSERT_EQ(Length(menu->items), 2);
  const MenuItem* open = menu->items;
  const MenuItem* quit = open->next;
  EXPECT_STREQ(open->text, "Open...");
  EXPECT_EQ(open->commandCharacter, 'O');
  EXPECT_STREQ(quit->text, "Quit(Alt Q)");
  EXPECT_EQ(quit->commandCharacter, 'Q');
  for (const MenuItem* item : {open, quit}) {
    EXPECT_EQ(item->checked, 0) << item->text;
    EXPECT_EQ(item->enabled, 1) << item->text;
  }
  // Two rows of 12 + 2; "Quit(Alt Q)" is 11 characters of 6.
  EXPECT_TRUE(SameRect(menu->pullDown, 20, 0, 48, 91)) << RectText(menu->pullDown);
  EXPECT_EQ(menu->next, nullptr);
}

TEST_F(ResourceTest, PictureLayout) {
  // The header's last two numbers are bottom and right, so 3 and 4 mean three rows of four cells.
  // Rows have no bars; each one ends with its line.
  Load("PICT\n999|0|0|3|4|\n0129\n0129\n0129\n");
  const Picture* p = resources.headPicture;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->number, 999);
  EXPECT_TRUE(SameRect(p->frame, 0, 0, 3, 4)) << RectText(p->frame);
  const char columns[] = "0129";
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(p->grid[x * kPictureSide + y], columns[x]) << "row " << y << " column " << x;
    }
  }
  // Column 3 starts at 3 * 80 = 240, and its three rows follow one another from there.
  EXPECT_EQ(p->grid[240], '9');
  EXPECT_EQ(p->grid[241], '9');
  EXPECT_EQ(p->grid[242], '9');
  EXPECT_EQ(p->next, nullptr);
}

TEST_F(ResourceTest, PictureRowsAreStoredColumnByColumn) {
  // Distinct rows catch a row-major store: row y, column x holds 'a' + 3y + x.
  Load("PICT\n7|0|0|2|3|\nabc\ndef\n");
  const Picture* p = resources.headPicture;
  ASSERT_NE(p, nullptr);
  const struct {
    int position;
    char cell;
  } cells[] = {{0, 'a'}, {1, 'd'}, {80, 'b'}, {81, 'e'}, {160, 'c'}, {161, 'f'}};
  // Position 81 is 1 * 80 + 1, which is column 1 of row 1: the 'e' of "def".
  for (const auto& c : cells)
    EXPECT_EQ(p->grid[c.position], c.cell) << c.position;
}

TEST_F(ResourceTest, MenuBarLayout) {
  Load("MBAR\n3|400|401|402|\n");
  // The entries not named here are 0, so the loop also checks that the unused slots of the bar
  // stay empty.
  const int16_t expected[kMenuBarEntries] = {400, 401, 402};
  for (int i = 0; i < kMenuBarEntries; ++i) {
    EXPECT_EQ(resources.menuBarIDs[i], expected[i]) << i;
  }
}

TEST_F(ResourceTest, TheExampleFile) {
  Load("WIND\n601|40|10|440|410|Figure|\nMENU\n401|2|File|\n Open...|O|\n Quit|Q|\nMBAR\n1|401|\n");
  ASSERT_NE(FirstWindow(601), nullptr);
  EXPECT_STREQ(FirstWindow(601)->title, "Figure");
  const Menu* file = FirstMenu(401);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->itemCount, 2);
  EXPECT_STREQ(file->items->text, "Open...");
  EXPECT_STREQ(file->items->next->text, "Quit");
  EXPECT_EQ(file->items->next->commandCharacter, 'Q');
  EXPECT_EQ(resources.menuBarIDs[0], 401);
  EXPECT_EQ(resources.menuBarIDs[1], 0);
}

// ---- menus ----

TEST_F(ResourceTest, EmptyMenuItemIsNotAnItem) {
  Load("MENU\n401|3|File|\n Open...|O|\n | |\n Quit|Q|\n");
  const Menu* menu = resources.headMenu;
  ASSERT_NE(menu, nullptr);
  // The file's count says how many item lines to read, and the record's count how many were kept.
  // The blank line is one of the three read, so Quit is still found after it.
  EXPECT_EQ(menu->itemCount, 2);
  ASSERT_EQ(Length(menu->items), 2);
  EXPECT_STREQ(menu->items->text, "Open...");
  EXPECT_STREQ(menu->items->next->text, "Quit");
  EXPECT_EQ(menu->items->next->commandCharacter, 'Q');
  // Two rows: 20 + 2 * 14; "Open..." is the longest: 25 + 7 * 6.
  EXPECT_TRUE(SameRect(menu->pullDown, 20, 0, 48, 67)) << RectText(menu->pullDown);
}

TEST_F(ResourceTest, PullDownFollowsTheMetricsInForce) {
  const std::string menu = "MENU\n402|5|Edit|\n New|N|\n Open..." + kCommandKey +
                           "O|O|\n Close|W|\n Save|S|\n Quit" + kCommandKey + "Q|Q|\n";
  const struct {
    const char* label;
    int16_t lineHeight;
    int16_t charWidth;
    Rectangle expected;
  } cases[] = {
      // Five rows; the longest text is "Open...(Alt O)", 14 characters.
      // 20 + 5 * (12 + 2) and 25 + 14 * 6.
      {"text font", 12, 6, {20, 0, 90, 109}},
      // 20 + 5 * (10 + 2) and 25 + 14 * 8.
      {"edit font", 10, 8, {20, 0, 80, 137}},
  };
  for (const auto& c : cases) {
    // The metrics must be set before Load, because the loader works out the pull-down while it
    // reads the menu. Load leaves them alone, and the fixture puts them back for the next test.
    text.lineHeight = c.lineHeight;
    text.charWidth = c.charWidth;
    Load(menu);
    ASSERT_NE(resources.headMenu, nullptr) << c.label;
    const Rectangle& r = resources.headMenu->pullDown;
    EXPECT_TRUE(SameRect(r, c.expected.top, c.expected.left, c.expected.bottom, c.expected.right))
        << c.label << ": " << RectText(r);
  }
}

TEST_F(ResourceTest, MenuCountsOutsideTheFormat) {
  // A negative count reads no item lines: the WIND after it still loads.
  Load("MENU\n401|-2|File|\nWIND\n5|0|0|9|9|W|\n");
  ASSERT_NE(resources.headMenu, nullptr);
  // The menu is still added to the list, but empty. With no rows and no text its pull-down shrinks
  // to the base values: bottom 20 and right 25.
  EXPECT_EQ(resources.headMenu->itemCount, 0);
  EXPECT_EQ(resources.headMenu->items, nullptr);
  EXPECT_TRUE(SameRect(resources.headMenu->pullDown, 20, 0, 20, 25))
      << RectText(resources.headMenu->pullDown);
  ASSERT_NE(FirstWindow(5), nullptr);
  EXPECT_STREQ(FirstWindow(5)->title, "W");
}

TEST_F(ResourceTest, VeryLongMenuKeepsItsPullDownIn16Bits) {
  std::string file = "MENU\n401|3000|Long|\n";
  for (int i = 0; i < 3000; ++i)
    file += " x|x|\n";
  Load(file);
  ASSERT_NE(resources.headMenu, nullptr);
  // Only the rectangle is limited to 16 bits; all 3000 items are kept. The right edge is 25 + 1 *
  // 6 = 31.
  EXPECT_EQ(resources.headMenu->itemCount, 3000);
  EXPECT_EQ(Length(resources.headMenu->items), 3000);
  // 20 + 3000 * 14 = 42020 does not fit: the edge stops at the largest value.
  EXPECT_TRUE(SameRect(resources.headMenu->pullDown, 20, 0, 32767, 31))
      << RectText(resources.headMenu->pullDown);
}

// ---- pictures outside the format ----

TEST_F(ResourceTest, PictureOver80CellsIsCut) {
  // Row y, column x: 'A' + (x + y) % 26 inside the grid, '#' outside.
  std::string file = "PICT\n5|0|0|100|100|\n";
  // A '#' in the stored grid would mean that a cell from outside the 80 by 80 area had been kept,
  // or that a row had slipped.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      file += (x < 80 && y < 80) ? static_cast<char>('A' + (x + y) % 26) : '#';
    }
    file += '\n';
  }
  // The window shows that the loader finds its place again after 100 full rows, not just after the
  // 80 it keeps.
  file += "WIND\n6|0|0|9|9|after|\n";
  Load(file);
  const Picture* p = FirstPicture(5);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(SameRect(p->frame, 0, 0, 80, 80)) << RectText(p->frame);
  int wrong = 0;
  for (int x = 0; x < 80; ++x) {
    for (int y = 0; y < 80; ++y) {
      // Column 30 of row 5 holds 'A' + 35 % 26, which is 'J'. The pattern is the same with x and y
      // exchanged, so the orientation of the grid is left to the column-by-column test above.
      // Counting mismatches gives one failure instead of up to 6400.
      if (p->grid[x * kPictureSide + y] != 'A' + (x + y) % 26) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  ASSERT_NE(FirstWindow(6), nullptr);
  EXPECT_STREQ(FirstWindow(6)->title, "after");
}

TEST_F(ResourceTest, WidePictureKeepsItsRowsApart) {
  // Three rows of 100: columns 80 to 99 ('#') are dropped, rows stay in step.
  std::string file = "PICT\n5|0|0|3|100|\n";
  // Each row is one repeated letter, so a row that began in the wrong place would mix letters or
  // bring in '#'.
  for (char row : {'a', 'b', 'c'})
    file += std::string(80, row) + std::string(20, '#') + "\n";
  Load(file);
  const Picture* p = FirstPicture(5);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(SameRect(p->frame, 0, 0, 3, 80)) << RectText(p->frame);
  // The first, a middle and the last kept column: a drift that grows along the row would show at
  // 79 even if column 0 were right.
  for (int x : {0, 40, 79}) {
    EXPECT_EQ(p->grid[x * kPictureSide + 0], 'a') << x;
    EXPECT_EQ(p->grid[x * kPictureSide + 1], 'b') << x;
    EXPECT_EQ(p->grid[x * kPictureSide + 2], 'c') << x;
  }
}

TEST_F(ResourceTest, NegativePictureSidesReadNoRows) {
  Load("PICT\n5|0|0|-3|4|\nWIND\n6|0|0|9|9|after|\n");
  const Picture* p = FirstPicture(5);
  ASSERT_NE(p, nullptr);
  // Only the negative side becomes 0; the width of 4 stays. The record itself is still added, and
  // the window after it is found because no rows were expected.
  EXPECT_TRUE(SameRect(p->frame, 0, 0, 0, 4)) << RectText(p->frame);
  ASSERT_NE(FirstWindow(6), nullptr);
}

// ---- item lists and the menu bar outside the format ----

TEST_F(ResourceTest, NegativeItemCountReadsNoItems) {
  Load("DITL\n700|-4|\nWIND\n6|0|0|9|9|after|\n");
  ASSERT_NE(resources.headDITL, nullptr);
  // As with menus, a negative count still makes a record, one with no items, and the text after it
  // is read as the next resource.
  EXPECT_EQ(resources.headDITL->count, 0);
  EXPECT_EQ(resources.headDITL->items, nullptr);
  ASSERT_NE(FirstWindow(6), nullptr);
}

TEST_F(ResourceTest, MenuBarKeepsNineEntries) {
  std::string file = "MBAR\n12|";
  for (int i = 1; i <= 12; ++i)
    file += std::to_string(400 + i) + "|";
  file += "\nWIND\n6|0|0|9|9|after|\n";
  Load(file);
  // The first nine numbers are kept in order, and the slot after them stays 0 as the end of the
  // bar.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(resources.menuBarIDs[i], 401 + i) << i;
  EXPECT_EQ(resources.menuBarIDs[9], 0);
  // Entries 10 to 12 were read as fields, not taken for the window's.
  ASSERT_NE(FirstWindow(6), nullptr);
  EXPECT_TRUE(SameRect(FirstWindow(6)->bounds, 0, 0, 9, 9));
}

TEST_F(ResourceTest, LaterMenuBarReplacesTheEarlier) {
  const struct {
    const char* label;
    std::string second;
    int16_t expected[3];
  } cases[] = {
      {"shorter", "MBAR\n1|500|\n", {500, 0, 0}},
      {"negative count", "MBAR\n-1|\n", {0, 0, 0}},
      {"cut short", "MBAR\n2|500|", {401, 402, 403}},
  };
  for (const auto& c : cases) {
    // A complete second bar replaces all slots, so the shorter one leaves zeros where 402 and 403
    // were. The one cut short promises two numbers and gives only one, so it changes nothing: a
    // bar is stored only once all its numbers have been read.
    Load("MBAR\n3|401|402|403|\n" + c.second);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(resources.menuBarIDs[i], c.expected[i]) << c.label;
  }
}

// ---- lists ----

TEST_F(ResourceTest, ListsKeepFileOrderAndTheFirstMatchWins) {
  Load(
      "WIND\n601|0|0|9|9|First|\nWIND\n602|0|0|9|9|Other|\nWIND\n601|0|0|9|9|Second|\n"
      "MENU\n401|1|A|\n a|a|\nMENU\n401|1|B|\n b|b|\n");
  ASSERT_EQ(Length(resources.headWindow), 3);
  const char* order[] = {"First", "Other", "Second"};
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(Nth(resources.headWindow, i)->title, order[i]);
  ASSERT_NE(FirstWindow(601), nullptr);
  EXPECT_STREQ(FirstWindow(601)->title, "First");
  ASSERT_NE(FirstMenu(401), nullptr);
  EXPECT_STREQ(FirstMenu(401)->title, "A");
}

TEST_F(ResourceTest, EveryListKeepsFileOrder) {
  // The types are interleaved, so each list has to keep its own order while records for the others
  // arrive in between.
  Load(
      "PICT\n7|0|0|1|1|\na\nDITL\n7|0|\nDLOG\n7|0|1|0|0|9|9|a|\n"
      "PICT\n8|0|0|1|1|\nb\nDITL\n8|0|\nDLOG\n8|0|1|0|0|9|9|b|\n"
      "PICT\n7|0|0|1|1|\nc\nDITL\n7|1|\n0|0|0|0|0|c|\nDLOG\n7|0|1|0|0|9|9|c|\n");
  ASSERT_EQ(Length(resources.headPicture), 3);
  ASSERT_EQ(Length(resources.headDITL), 3);
  ASSERT_EQ(Length(resources.headDialog), 3);
  const char cells[] = "abc";
  const int16_t numbers[] = {7, 8, 7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Nth(resources.headPicture, i)->number, numbers[i]) << i;
    EXPECT_EQ(Nth(resources.headPicture, i)->grid[0], cells[i]) << i;
    EXPECT_EQ(Nth(resources.headDITL, i)->id, numbers[i]) << i;
    EXPECT_EQ(Nth(resources.headDialog, i)->number, numbers[i]) << i;
    EXPECT_EQ(Nth(resources.headDialog, i)->title[0], cells[i]) << i;
  }
  // The first of the two number-7 records answers a lookup.
  EXPECT_EQ(FirstPicture(7)->grid[0], 'a');
  // The two lists numbered 7 differ in their count, 0 for the first and 1 for the second, so 0
  // shows which of them answered.
  EXPECT_EQ(FirstItemList(7)->count, 0);
}

TEST_F(ResourceTest, ASecondLoadAppends) {
  Load("WIND\n1|0|0|9|9|A|\n");
  const std::string more = "WIND\n1|0|0|9|9|B|\n";
  // Calls the loader directly, because Load would first throw away window A.
  LoadResourceText(more.data(), more.size());
  ASSERT_EQ(Length(resources.headWindow), 2);
  EXPECT_STREQ(FirstWindow(1)->title, "A");
  EXPECT_STREQ(resources.headWindow->next->title, "B");
}

// ---- input that ends early ----

// A sample of every type; `optional` is how many bytes at the end of each
// resource are skips, which the record does not need.
struct SampleResource {
  std::string text;
  size_t optional;
  // kNone stands for the stray line end between resources, which takes up bytes but makes no
  // record.
  enum { kPicture, kWindow, kItemList, kDialog, kMenu, kMenuBar, kNone } type;
};

// One optional byte is the final line end. The menu has two, because the bar after its last
// command character is not needed either. The bar after a title does count as needed: without it
// the text has not ended and the record is dropped.
std::vector<SampleResource> Sample() {
  return {
      {"PICT\n999|0|0|2|3|\n012\n345\n", 1, SampleResource::kPicture},
      {"\n", 0, SampleResource::kNone},
      {"WIND\n601|40|10|440|410|Figure|\n", 1, SampleResource::kWindow},
      {"DITL\n700|2|\n4|10|20|30|80|OK|\n2|40|20|60|200|Name|\n", 1, SampleResource::kItemList},
      {"DLOG\n602|16|700|50|60|250|400|Level|\n", 1, SampleResource::kDialog},
      {"MENU\n401|3|File|\n Open..." + kCommandKey + "O|O|\n | |\n Quit|Q|\n", 2,
       SampleResource::kMenu},
      {"WIND\n602|1|2|3|4|Two|\n", 1, SampleResource::kWindow},
      {"MBAR\n2|400|401|\n", 1, SampleResource::kMenuBar},
  };
}

TEST_F(ResourceTest, EveryTruncationKeepsTheCompleteRecords) {
  std::string whole;
  std::vector<size_t> neededLength;  // the prefix a resource needs to be complete
  for (const SampleResource& r : Sample()) {
    whole += r.text;
    // Counted from the start of the whole file, so it can be compared with the cut directly. The
    // picture is 26 bytes long with 1 optional: a cut at 25 keeps it, a cut at 24 loses its last
    // cell and with it the record.
    neededLength.push_back(whole.size() - r.optional);
  }
  const std::vector<SampleResource> sample = Sample();
  // Starts with the empty text and ends with the complete one, so both extremes are tested too.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    int pictures = 0, windows = 0, lists = 0, dialogs = 0, menus = 0;
    bool bar = false;
    for (size_t i = 0; i < sample.size(); ++i) {
      // The needed lengths grow from one resource to the next, so once one does not fit, none
      // after it can.
      if (cut < neededLength[i]) break;
      switch (sample[i].type) {
        case SampleResource::kPicture:
          ++pictures;
          break;
        case SampleResource::kWindow:
          ++windows;
          break;
        case SampleResource::kItemList:
          ++lists;
          break;
        case SampleResource::kDialog:
          ++dialogs;
          break;
        case SampleResource::kMenu:
          ++menus;
          break;
        case SampleResource::kMenuBar:
          bar = true;
          break;
        case SampleResource::kNone:
          break;
      }
    }
    Load(whole.substr(0, cut));
    const std::string at = "cut at " + std::to_string(cut);
    // These counts are asserted because the checks further down follow the heads and their `next`
    // links on the strength of them.
    ASSERT_EQ(Length(resources.headPicture), pictures) << at;
    ASSERT_EQ(Length(resources.headWindow), windows) << at;
    ASSERT_EQ(Length(resources.headDITL), lists) << at;
    ASSERT_EQ(Length(resources.headDialog), dialogs) << at;
    ASSERT_EQ(Length(resources.headMenu), menus) << at;
    // A bar that is cut after its first number must leave both slots at 0, not 400 alone.
    EXPECT_EQ(resources.menuBarIDs[0], bar ? 400 : 0) << at;
    EXPECT_EQ(resources.menuBarIDs[1], bar ? 401 : 0) << at;
    EXPECT_EQ(LimitViolations(), "") << at;
    // What did load is whole, never a half-read record.
    if (pictures) {
      // Column 2 of row 1 is the last cell of the picture, the '5' of "345", so it is the one an
      // early end would lose first.
      EXPECT_EQ(resources.headPicture->grid[2 * kPictureSide + 1], '5') << at;
    }
    if (windows) {
      EXPECT_STREQ(resources.headWindow->title, "Figure") << at;
    }
    if (windows == 2) {
      EXPECT_STREQ(resources.headWindow->next->title, "Two") << at;
    }
    if (lists) {
      EXPECT_STREQ(resources.headDITL->items->next->text, "Name") << at;
    }
    if (dialogs) {
      EXPECT_STREQ(resources.headDialog->title, "Level") << at;
    }
    if (menus) {
      // Two and not three, since the item with empty text is left out here as well.
      EXPECT_EQ(resources.headMenu->itemCount, 2) << at;
      EXPECT_STREQ(resources.headMenu->items->text, "Open...(Alt O)") << at;
      EXPECT_EQ(resources.headMenu->items->next->commandCharacter, 'Q') << at;
    }
  }
}

TEST_F(ResourceTest, HugeCountsWithAShortFileAddNothing) {
  // A window and a bar that are already complete. Each case then adds a resource that breaks off,
  // which must neither add a record nor change these two.
  const std::string before = "WIND\n1|0|0|9|9|kept|\nMBAR\n1|405|\n";
  const struct {
    const char* label;
    std::string resource;
  } cases[] = {
      {"item list", "DITL\n700|32767|\n4|1|2|3|4|OK|\n"},
      {"item list, 300-digit count", "DITL\n700|" + std::string(300, '9') + "|\n4|1|2|3|4|OK|\n"},
      {"menu", "MENU\n401|32767|File|\n Open|O|\n Quit|Q|\n"},
      {"menu bar", "MBAR\n32767|400|401|\n"},
      {"picture", "PICT\n1|0|0|32767|32767|\n0123\n"},
      {"dialog without its title's bar", "DLOG\n602|16|700|50|60|250|400|Level"},
      {"window without its title's bar", "WIND\n2|0|0|9|9|" + std::string(4000, 'x')},
      {"number without its bar", "WIND\n2|0|0|9|" + std::string(300, '9')},
      {"command key at the very end", "MENU\n401|1|File|\n Open" + kCommandKey},
      {"menu item without its command character", "MENU\n401|1|File|\n Open|"},
      {"type name only", "PICT"},
  };
  for (const auto& c : cases) {
    Load(before + c.resource);
    EXPECT_EQ(Length(resources.headWindow), 1) << c.label;
    EXPECT_STREQ(resources.headWindow->title, "kept") << c.label;
    EXPECT_EQ(resources.headDITL, nullptr) << c.label;
    EXPECT_EQ(resources.headMenu, nullptr) << c.label;
    EXPECT_EQ(resources.headPicture, nullptr) << c.label;
    EXPECT_EQ(resources.headDialog, nullptr) << c.label;
    // The bar case shows this best: 400 and 401 were read, but 32767 numbers were promised, so the
    // earlier 405 stays.
    EXPECT_EQ(resources.menuBarIDs[0], 405) << c.label;
    EXPECT_EQ(resources.menuBarIDs[1], 0) << c.label;
  }
}

TEST_F(ResourceTest, MissingTrailingSkipsStillCompleteARecord) {
  // Skips carry no data: a file without its last line end loses nothing.
  const struct {
    const char* label;
    std::string file;
  } cases[] = {
      {"menu without the bar after its command character", "MENU\n401|1|File|\n Quit|Q"},
      {"picture without its last line end", "PICT\n1|0|0|1|2|\n09"},
  };
  for (const auto& c : cases) {
    Load(c.file);
    // Each case holds a single resource, so the two lengths add up to 1 whichever type it is.
    EXPECT_EQ(Length(resources.headMenu) + Length(resources.headPicture), 1) << c.label;
  }
  // Loaded again because the loop ended with the picture, and that load had cleared the menu.
  Load("MENU\n401|1|File|\n Quit|Q");
  ASSERT_NE(resources.headMenu, nullptr);
  EXPECT_EQ(resources.headMenu->items->commandCharacter, 'Q');
}

TEST_F(ResourceTest, MutatedFilesStayWithinLimits) {
  std::string whole;
  for (const SampleResource& r : Sample())
    whole += r.text;
  // Bytes that mean something to the loader: the bar, the line end, the command key mark, a sign,
  // digits, a letter from a type name, the zero byte and a blank.
  const char interesting[] = {'|', '\n', '\x11', '-', '9', '0', 'W', '\0', ' '};
  // The fixed seed gives the same 3000 files on every run, so a reported round number can be
  // replayed.
  std::mt19937 random(2024);
  // LimitViolations finds nothing wrong with empty lists. Counting the rounds in which both
  // records were there, and asking for more than a quarter of the 3000, keeps the test from
  // passing on nothing.
  int withMenuAndPicture = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string file = whole;
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      size_t at = random() % file.size();
      switch (random() % 3) {
        case 0:
          file[at] = interesting[random() % sizeof interesting];
          break;
        case 1:
          file.erase(at, 1 + random() % 6);
          break;
        default:
          // Up to 300 nines make numbers that saturate, counts far beyond the items present and
          // fields longer than the 255 characters that are converted.
          file.insert(at, std::string(1 + random() % 300, '9'));
          break;
      }
      // The next change takes a remainder by the file's size, which must not be 0.
      if (file.empty()) file = "\n";
    }
    Load(file);
    ASSERT_EQ(LimitViolations(), "") << "round " << round;
    if (resources.headMenu != nullptr && resources.headPicture != nullptr) ++withMenuAndPicture;
  }
  // Most mutations miss the first and the sixth resource: the checks saw real records.
  EXPECT_GT(withMenuAndPicture, 750);
}

// ---- the file ----

class ResourceFileTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    char pattern[] = "/tmp/tarvo-resources-XXXXXX";
    // mkdtemp writes the real name over the X characters, so the pattern has to be a writable
    // array, and it is copied to `folder` only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Remembered before a test changes folder, so that TearDown can go back.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  }
  void TearDown() override {
    // Leaving the folder comes first: the current folder belongs to the whole process, and later
    // tests would otherwise run in one that has been removed.
    ASSERT_EQ(chdir(previous), 0);
    // rmdir removes only an empty folder, so the file has to go before it. Where a test made a
    // symbolic link, this removes the link and not its target.
    std::remove((folder + "/XResource").c_str());
    rmdir(folder.c_str());
    ResourceTest::TearDown();
  }
  void Write(const std::string& content) {
    // Binary mode writes the bytes as given, so the carriage returns in a test reach the loader.
    FILE* file = std::fopen((folder + "/XResource").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
  }
  std::string folder;
  char previous[4096];
};

TEST_F(ResourceFileTest, LoadsFromTheCurrentFolder) {
  // Over 10 kB: the window at the end shows the file was read to its end.
  std::string content = "WIND\n601|40|10|440|410|Figure|\n" + std::string(10000, '\n');
  content += "WIND\n602|1|2|3|4|Last|\n";
  Write(content);
  // LoadResourceFile takes no path; it finds XResource in the current folder.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  LoadResourceFile();
  ASSERT_EQ(Length(resources.headWindow), 2);
  EXPECT_STREQ(FirstWindow(602)->title, "Last");
}

TEST_F(ResourceFileTest, ReadsCarriageReturnLineEndsAsText) {
  // The pairs stand after type names, between fields and inside a title. The title shows that a
  // pair becomes a single line end: skipping blanks could not have removed a carriage return from
  // the middle of a text.
  Write("MENU\r\n401|1|File|\r\n Quit|Q|\r\nWIND\r\n5|0|0|9|9|two\r\nlines|\r\n");
  ASSERT_EQ(chdir(folder.c_str()), 0);
  LoadResourceFile();
  ASSERT_NE(resources.headMenu, nullptr);
  ASSERT_EQ(resources.headMenu->itemCount, 1);
  EXPECT_STREQ(resources.headMenu->items->text, "Quit");
  EXPECT_EQ(resources.headMenu->items->commandCharacter, 'Q');
  ASSERT_NE(FirstWindow(5), nullptr);
  EXPECT_STREQ(FirstWindow(5)->title, "two\nlines");
}

// The file is read as it goes and no further than 16 MiB: /dev/zero under
// the resource file's name loads nothing and returns, with memory flat.
TEST_F(ResourceFileTest, AFileWithoutEndIsReadToTheLimitOnly) {
  // Reading /dev/zero never reaches an end of file, so only the loader's own limit can stop it,
  // and zero bytes spell no type name.
  ASSERT_EQ(symlink("/dev/zero", (folder + "/XResource").c_str()), 0);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  LoadResourceFile();
  EXPECT_EQ(resources.headWindow, nullptr);
  EXPECT_EQ(resources.headMenu, nullptr);
}

// Resources after 16 MiB of notes are past the limit; those before it load.
TEST_F(ResourceFileTest, ResourcesPastTheLimitAreNotRead) {
  std::string content = "WIND\n601|40|10|440|410|Figure|\n";
  // 16 << 20 is 16777216 bytes. These blank lines alone are 10 more than that, so the second
  // window lies wholly beyond the limit.
  content += std::string((16 << 20) + 10, '\n');
  content += "WIND\n602|1|2|3|4|Last|\n";
  Write(content);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  LoadResourceFile();
  ASSERT_EQ(Length(resources.headWindow), 1);
  EXPECT_NE(FirstWindow(601), nullptr);
}

// EXPECT_EXIT runs its statement in a child process, so the change of folder and the redirected
// output do not reach the other tests. The codes 3 and 4 differ from the expected 1, which
// separates a failed chdir and a loader that returned from the proper exit. The pattern is
// anchored at both ends, so the message must be the whole output.
TEST_F(ResourceFileTest, MissingFileEndsTheProcess) {
  // stdout goes to stderr so the death test can see the message.
  EXPECT_EXIT(
      {
        if (chdir(folder.c_str()) != 0) std::exit(3);
        dup2(2, 1);
        LoadResourceFile();
        std::exit(4);
      },
      ::testing::ExitedWithCode(1), "^Error: File not found\n$");
}

}  // namespace
