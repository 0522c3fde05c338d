// The common open dialog and the shell's folder browser, in the system's
// shapes: the program chooses a file or a folder through them; the layer's
// backend draws them (or, headless, answers from a script).
#pragma once
#include "win32.h"
#include "win32dlg.h"

#include <cstddef>

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of description and patterns, each NUL-ended, a NUL after the last
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based; 0 takes the first pair
    LPSTR lpstrFile;     // in: the name to start with; out: the full path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void *pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEA *LPOPENFILENAMEA;
// The older, shorter form of the record (up to the template's name).
#define OPENFILENAME_SIZE_VERSION_400A (offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR))

enum : DWORD {
    OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
    OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40, OFN_ENABLETEMPLATEHANDLE = 0x80,
    OFN_NOVALIDATE = 0x100, OFN_ALLOWMULTISELECT = 0x200, OFN_EXTENSIONDIFFERENT = 0x400,
    OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
    OFN_NONETWORKBUTTON = 0x20000, OFN_NOLONGNAMES = 0x40000, OFN_EXPLORER = 0x80000,
    OFN_NODEREFERENCELINKS = 0x100000, OFN_LONGNAMES = 0x200000, OFN_ENABLESIZING = 0x800000,
};

// What the explorer-style dialog tells its hook (WM_NOTIFY, lParam an
// OFNOTIFYA whose hwndFrom is the dialog itself).
struct OFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
};
typedef OFNOTIFYA *LPOFNOTIFYA;
constexpr UINT CDN_FIRST = 0u - 601u;
enum : UINT {
    CDN_INITDONE = CDN_FIRST - 0, CDN_SELCHANGE = CDN_FIRST - 1, CDN_FOLDERCHANGE = CDN_FIRST - 2,
    CDN_SHAREVIOLATION = CDN_FIRST - 3, CDN_HELP = CDN_FIRST - 4, CDN_FILEOK = CDN_FIRST - 5,
    CDN_TYPECHANGE = CDN_FIRST - 6,
};

// Why the last dialog call failed (0: the person cancelled).
enum : DWORD {
    CDERR_DIALOGFAILURE = 0xFFFF, CDERR_STRUCTSIZE = 0x0001, CDERR_INITIALIZATION = 0x0002,
    CDERR_NOTEMPLATE = 0x0003, CDERR_NOHINSTANCE = 0x0004, CDERR_FINDRESFAILURE = 0x0006,
    CDERR_NOHOOK = 0x000B, FNERR_SUBCLASSFAILURE = 0x3001, FNERR_INVALIDFILENAME = 0x3002,
    FNERR_BUFFERTOOSMALL = 0x3003,
};

// Shows the open dialog; TRUE with the chosen path in lpstrFile.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
// The same for a name to save under (OFN_OVERWRITEPROMPT asks before an
// existing file is taken).
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();

// ---------------------------------------------------------------------------
// The folder browser
// ---------------------------------------------------------------------------
struct ITEMIDLIST;
typedef ITEMIDLIST *LPITEMIDLIST;
typedef const ITEMIDLIST *LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;
typedef int(CALLBACK *BFFCALLBACK)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH bytes: the chosen folder's name
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOA *LPBROWSEINFOA;

enum : UINT {
    BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_STATUSTEXT = 0x4,
    BIF_RETURNFSANCESTORS = 0x8, BIF_EDITBOX = 0x10, BIF_VALIDATE = 0x20, BIF_NEWDIALOGSTYLE = 0x40,
};
// To the callback.
enum : UINT { BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILEDA = 3 };
// From the callback to the browser.
enum : UINT {
    BFFM_SETSTATUSTEXTA = WM_USER + 100, BFFM_ENABLEOK = WM_USER + 101, BFFM_SETSELECTIONA = WM_USER + 102,
};

// Shows the browser; the chosen folder (free it with CoTaskMemFree), or
// null when cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info);
// The folder's path into path (MAX_PATH bytes); FALSE when it has none.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);
void CoTaskMemFree(void *block);
