// The file commands as the user meets them: open, save, save as and export
// with their file dialogs, the level question and the error alerts, and the
// unsaved-changes question before a document goes. The formats themselves
// are files/document_file.h and files/object_export.h.
#pragma once

#include "toolkit/lists/file_dialogs.h"

// Asks with the open question about unsaved changes, then for a document
// with the get-file dialog, and opens it; a file that is no document
// leaves the one in place and shows error 21.
void OpenDocument();
// Reads the document name in the current folder as Open does after its
// dialog: true when it was a document; otherwise error 21 under routine's
// name, the document as it was.
bool OpenDocumentNamed(const char* name, const char* routine);
// Opens the file given on the command line at start-up: its folder becomes
// the current one and it opens as File > Open would; error 21 otherwise.
void OpenStartFile(const char* path);
// Opens the file given to the program (display.input.givenFile, one
// dropped on the page), which is then forgotten: asks with the open question
// about unsaved changes, then opens it as OpenStartFile does.
void OpenGivenFile();
// Puts the document on the clipboard as its file text: the bytes a save
// at the level in force writes under documentFileName.
void CopyDocument();
// Reads a document from the clipboard's text as Open reads a file: a text
// that holds none shows error 21 and changes nothing; otherwise asks with
// the open question about unsaved changes, then puts it in place under the
// name in force, unsaved.
void PasteDocument();
// Asks for the level to store and saves under documentFileName; true when
// saved. A failed save shows error 20 and leaves the document unsaved. A
// document never opened or saved is saved as Save As does.
bool SaveDocument();
// Save as: a name from the put-file dialog, then the save; true when saved.
// A blank name does nothing; a program file's name is refused with an
// alert, an existing file replaced only after the Replace question; the
// name and the title change only when the save succeeded.
bool SaveDocumentAs();
// Tells the user with an alert why a file dialog refused a name.
void TellNameRefused(NameRefusal refusal);
// Reads documentFileName and takes it as the saved document; false when it
// cannot be opened or is no document.
bool LoadDocument();
// The put-file dialog of the export, titled as its command; true and the
// new objectFileName when a name was chosen. A program file's name is
// refused with an alert.
bool ChooseExportName();
// Exports to objectFileName through the program's DrawDocument; a file that
// cannot be written gives error 20, no memory error 1.
void SaveObjectsEvent();
// Asks whether to save unsaved changes before quitting; may take the quit back. Open asks
// the same with its own dialog first and is called off the same way.
void ConfirmQuit();
