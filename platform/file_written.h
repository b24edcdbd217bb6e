// Tells the platform that the program has written a file whole: a document,
// an export or the preferences. On a desktop the file is simply there; in a
// page the browser build offers a document or an export as a download and
// keeps documents and preferences for the next visit.
#pragma once

void FileWritten(const char* path);
