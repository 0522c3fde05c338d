// Our own configuration reader and writer on a file the Windows program
// wrote, apart from the X11 headers of the Wine tests (their names clash with
// the platform layer's).
#pragma once
#include <string>

// Reads folder/tamrikov.ini as the Linux program beside "folder/tamrikov.exe"
// does at its start, and writes it back as at its exit. Every global it
// changes is put back. Returns "" or what went wrong.
std::string ReadAndWriteWithOurReader(const std::string &folder);
