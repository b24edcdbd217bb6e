// The program's own modal dialogs for values: a string, a number, the view
// angles, the zoom, the turtle's start position and headings, the step
// length, and the level a document is saved with.
#pragma once

#include <cstdint>

#include "engine/document.h"

// Edits text (a 128-byte rule slot) under prompt; true and the new text when confirmed.
bool EnterString(const char* prompt, char text[kRuleSlotSize]);
// Edits value under prompt; true and the value held to 0..10000 when confirmed.
bool EnterNumber(const char* prompt, float* value);
// Turns a view angle by step (less than a full turn either way), wrapped
// once into 0..2 pi: the pad and the view-angle dialog's buttons.
void TurnViewAngle(double* angle, double step);
// The view angles and their step, shown in degrees (dialog 607).
void DoViewAnglesDialog();
// The zoom and its step (dialog 608).
void DoZoomDialog();
// The turtle's start position (dialog 609).
void DoStartPositionDialog();
// The turtle's start headings in degrees (dialog 610).
void DoStartHeadingsDialog();
// The length of the initial string's own steps (dialog 612).
void DoStepLengthDialog();
// Asks for the level to save, starting from level (dialog 613); no cancel.
int16_t ChooseSaveLevel(int16_t level);
