// The open dialog and the folder browser as a backend sees them: where the
// chooser stands, what it shows, and what the person chose. The layer's core
// (filedialog.cpp) turns the system calls into one of these and back.
#pragma once
#include "win32.h"

#include <string>
#include <vector>

struct HostFileFilter {
    std::string Name;      // "All Supported Types"
    std::string Patterns;  // "*.smc;*.sfc"
};

struct HostFileChooser {
    bool Folders;  // the folder browser: a folder is chosen, files are not shown
    bool Save;     // a name to save under: it need not exist
    HWND Owner;
    std::string Title;
    std::string Folder;    // the folder shown, absolute
    std::string FileName;  // the name field
    std::vector<HostFileFilter> Filters;
    int Filter;            // 0-based, into Filters
    HWND Options;          // the dialog of the child template below the list, or null
    std::string Chosen;    // out: the chosen path (absolute)
};

// Shows the chooser until the person decides: true with Chosen set, false
// when cancelled. Each backend supplies it.
bool BackendChooseFile(HostFileChooser &chooser);

// Helpers the backends share.
// True when name matches one of the ";"-separated patterns ("*" and "?"
// wildcards), letters compared without regard to case.
bool HostPatternsMatch(const char *patterns, const char *name);
// The pairs of a double-NUL filter list (at most 64, each text bounded).
std::vector<HostFileFilter> HostParseFilters(const char *list);
struct HostFolderListing {
    std::vector<std::string> Folders, Files;  // names, sorted without regard to case
};
// The folder's entries; files only where the patterns match (all of them for
// an empty pattern list). False when the folder cannot be read.
bool HostListFolder(const std::string &folder, const std::string &patterns, HostFolderListing *out);
// The folder above (the root stays the root).
std::string HostParentFolder(const std::string &folder);
// The name field's text as a path: absolute as typed, else inside folder;
// normal (HostNormalPath).
std::string HostJoinPath(const std::string &folder, const std::string &name);
bool HostIsFolder(const std::string &path);
bool HostIsFile(const std::string &path);
