// Comparing pictures with the reference pictures kept in tests/fixtures, by
// palette index: what a test draws must be what a person looked at once.
#pragma once

#include <string>

#include "tests/support/png_reader.h"

// Pixels that differ by palette index; -1 when the sizes differ.
int IndexDifferences(const PaletteImage& expected, const PaletteImage& actual);

// Pixels of the screen area at (left, top), sized as the reference fixture,
// that differ from it; -1 when the fixture is missing, unreadable or not of
// width x height. A screen that differs is written as NAME_actual.png (the
// fixture's base name) into the current folder, to be looked at.
int ScreenDifferencesFromFixture(const std::string& fixture, int left, int top, int width,
                                 int height);
