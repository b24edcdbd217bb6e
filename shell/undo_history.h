// Undo and Redo of document changes. A change is found, not announced: at
// the end of every user action (a menu command, a press on the control
// window, a drawing key) the document is compared with the state the
// history is in, and a difference becomes a step named after the action.
// Each step keeps the whole document, not a difference. The Edit menu's
// Undo and Redo items name the steps they would take.
#pragma once

#include "engine/document.h"

inline constexpr int kUndoSteps = 100;    // steps kept; the oldest goes first
inline constexpr int kStepNameSize = 24;  // 23 characters and the terminator

struct UndoEntry {
  LSystemDocument state;     // the document after the step, with its file name now
  char name[kStepNameSize];  // the action that made it ("Level", "Paste"); "" for the first
  bool renamed;              // the step changed the file name too: it loaded a file
};

struct UndoState {
  UndoEntry entries[kUndoSteps + 1];  // oldest first; entries[0] is before the oldest step
  int count;                          // entries held; 0 until the history starts
  int current;                        // the entry the document is in
  char actionName[kStepNameSize];     // the action under way; "" when none was named
  char undoItemText[40];              // the Edit menu's Undo and Redo items as the
  char redoItemText[40];              // resource file gives them, before any step
};

extern UndoState undo;

// No history, no action: the state at program start.
void ResetUndo();
// Takes the document as it is now as the history's only entry: nothing to
// undo or redo. Shows the Edit menu's items so.
void StartUndoHistory();
// Names the action under way; a change it makes becomes a step of that
// name. A later name of the same action replaces it.
void NameUndoAction(const char* name);
// Ends the action under way: a document whose content differs from the
// entry the history is in becomes a new step (dropping what could be
// redone, and the oldest step past 100); a file name changed without a
// change of content (Save As) is taken into the current entry.
void EndUndoAction();

// True when there is a step to undo, or to redo.
bool CanUndo();
bool CanRedo();
// Takes the document back to the entry before (Undo) or on to the entry
// after (Redo): its content, and its file name where that step changed
// the name (an Open); shows the values and, with Auto Redraw, draws it.
// It is unsaved when it then differs from the saved one. Nothing without
// such an entry.
void UndoDocumentStep();
void RedoDocumentStep();

// Puts the step names into the Edit menu's Undo and Redo items ("Undo
// Level (Ctrl Z)") and enables each only when it has a step to take.
void ShowUndoItems();
