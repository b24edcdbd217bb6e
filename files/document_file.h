// The document file: a "Tarvo File" header, the base name, the preference
// digits and text, sixteen numeric lines and the eight rules, each closed
// by a vertical bar. Lines are written with CR LF and read with LF, CR LF
// or CR.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes the document to path with level on line 5 and, on line 2, name
// without its last three characters and with its control characters
// replaced by "_". Writes a temporary file beside path
// and renames it over path only when everything was written; false (path
// untouched) otherwise.
bool WriteDocumentFile(const char* path, const char* name, int16_t level);
// The same text written to stream, for a file the caller stages itself.
bool WriteDocumentTo(std::FILE* stream, const char* name, int16_t level);
// The same text, the bytes WriteDocumentFile writes.
std::string DocumentFileText(const char* name, int16_t level);

// Reads the document file at path into the document; false, with nothing
// changed, when it cannot be opened or is no regular file (a fifo is never
// waited on), its first line is not a Tarvo header (after a UTF-8
// byte-order mark, which is skipped), it ends before its sixteen numeric
// lines, it cannot be read to its end or it is larger than a megabyte.
// Memory stays the same whatever the file holds.
bool ReadDocumentFile(const char* path);
// Why the last read refused its file or text: the system's words ("No such
// file or directory", "Not a regular file"), or "Not a Tarvo document".
const char* LastDocumentReadError();
// Reads a document from text as ReadDocumentFile reads a file's bytes;
// false, with nothing changed, when it holds none. Empty text and text
// over a megabyte hold none.
bool ReadDocumentText(const std::string& text);

// True when the document would be saved as another text than savedDocument,
// its name aside: it has changes that are not in a file.
bool DocumentUnsaved();
