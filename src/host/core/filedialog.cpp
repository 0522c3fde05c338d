// The open dialog and the folder browser: the system calls over a chooser
// record the backend shows. The explorer-style dialog's child template is a
// dialog of the dialog model, so the program's hook fills and reads its
// controls with the usual messages.
#include "dialogmodel.h"
#include "filechooser.h"
#include "hostcore.h"
#include "win32file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DWORD LastDialogError;

// ---------------------------------------------------------------------------
// Names and folders
// ---------------------------------------------------------------------------
bool WildMatch(const char *pattern, size_t length, const char *name) {
    // Iterative "*" backtracking: the last star and where it resumed.
    size_t p = 0;
    const char *n = name;
    size_t starP = SIZE_MAX;
    const char *starN = nullptr;
    while (*n) {
        if (p < length && (pattern[p] == '?' ||
                           tolower((unsigned char)pattern[p]) == tolower((unsigned char)*n))) {
            p++;
            n++;
        } else if (p < length && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < length && pattern[p] == '*')
        p++;
    return p == length;
}

}  // namespace

bool HostPatternsMatch(const char *patterns, const char *name) {
    if (!patterns || !name)
        return false;
    for (const char *p = patterns;;) {
        while (*p == ' ')
            p++;
        const char *end = strchr(p, ';');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        while (length && p[length - 1] == ' ')
            length--;
        // "*.*" is every file, with or without a dot, as the system has it.
        if ((length == 3 && !memcmp(p, "*.*", 3)) || WildMatch(p, length, name))
            if (length)
                return true;
        if (!end)
            return false;
        p = end + 1;
    }
}

std::vector<HostFileFilter> HostParseFilters(const char *list) {
    std::vector<HostFileFilter> out;
    if (!list)
        return out;
    constexpr size_t kMaxText = 4096;
    const char *p = list;
    while (*p && out.size() < 64) {
        const size_t nameLength = strnlen(p, kMaxText);
        if (nameLength == kMaxText)
            break;
        const char *patterns = p + nameLength + 1;
        const size_t patternLength = strnlen(patterns, kMaxText);
        if (patternLength == kMaxText)
            break;
        out.push_back({std::string(p, nameLength), std::string(patterns, patternLength)});
        if (!patternLength)
            break;  // a description without patterns ends the list
        p = patterns + patternLength + 1;
    }
    return out;
}

bool HostIsFolder(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostIsFile(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostListFolder(const std::string &folder, const std::string &patterns, HostFolderListing *out) {
    out->Folders.clear();
    out->Files.clear();
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent *e = readdir(dir)) {
        const char *name = e->d_name;
        if (!strcmp(name, ".") || !strcmp(name, ".."))
            continue;
        const std::string full = HostJoinPath(folder, name);
        if (HostIsFolder(full))
            out->Folders.push_back(name);
        else if (patterns.empty() || HostPatternsMatch(patterns.c_str(), name))
            out->Files.push_back(name);
    }
    closedir(dir);
    const auto byName = [](const std::string &a, const std::string &b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        return c ? c < 0 : a < b;
    };
    std::sort(out->Folders.begin(), out->Folders.end(), byName);
    std::sort(out->Files.begin(), out->Files.end(), byName);
    return true;
}

std::string HostParentFolder(const std::string &folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    const size_t slash = f.rfind('/');
    if (slash == std::string::npos)
        return f;
    return slash == 0 ? "/" : f.substr(0, slash);
}

std::string HostJoinPath(const std::string &folder, const std::string &name) {
    if (!name.empty() && name[0] == '/')
        return HostNormalPath(name);
    if (folder.empty())
        return name;
    return HostNormalPath(folder.back() == '/' ? folder + name : folder + "/" + name);
}

namespace {

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

// A folder as the chooser shows it: its own path, absolute and normal.
std::string AbsoluteFolder(const std::string &folder) {
    return HostNormalPath(!folder.empty() && folder[0] != '/' ? HostJoinPath(CurrentFolder(), folder) : folder);
}

const char *BaseOf(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Copies text into a buffer of size bytes; false (and nothing written) when
// it does not fit.
bool CopyBounded(char *out, size_t size, const std::string &text) {
    if (!out || text.size() + 1 > size)
        return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// ---------------------------------------------------------------------------
// The explorer-style dialog
// ---------------------------------------------------------------------------
struct OpenSession {
    LPOPENFILENAMEA Ofn;
    HWND Dialog;  // the dialog itself: the hook's parent and its notifications' sender
    HWND Child;   // the child template (or an empty one) the hook runs on
};
std::vector<OpenSession *> OpenSessions;

// The hook procedure is the child's dialog procedure; called through this so
// each keeps its own type.
INT_PTR CALLBACK HookTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (OpenSessions.empty())
        return 0;
    const OpenSession *s = OpenSessions.back();
    if (s->Child && s->Child != window)
        return 0;
    return s->Ofn->lpfnHook ? (INT_PTR)s->Ofn->lpfnHook(window, message, wParam, lParam) : 0;
}

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Sends a notification to the hook; true when the hook refused (it answered
// non-zero with a non-zero message result, as for a refused CDN_FILEOK).
bool NotifyHook(const OpenSession &s, UINT code, LPSTR file) {
    if (!s.Child || !(s.Ofn->Flags & OFN_ENABLEHOOK) || !s.Ofn->lpfnHook)
        return false;
    OFNOTIFYA n{{s.Dialog, 0, code}, s.Ofn, file};
    SetWindowLongPtrA(s.Child, DWLP_MSGRESULT, 0);
    const LRESULT handled = HookTrampoline(s.Child, WM_NOTIFY, 0, (LPARAM)&n);
    return handled && GetWindowLongPtrA(s.Child, DWLP_MSGRESULT) != 0;
}

void EndSession(OpenSession &s) {
    if (s.Child)
        HostDestroyChildDialog(s.Child);
    if (s.Dialog)
        HostDestroyChildDialog(s.Dialog);
    std::erase(OpenSessions, &s);
}

// The chosen name as a path: the default extension is added to a name
// without one (when opening, only when the bare name is no file).
std::string ResolveChoice(const HostFileChooser &c, const char *defExt) {
    std::string path = HostJoinPath(c.Folder, c.Chosen);
    const char *base = BaseOf(path.c_str());
    if (defExt && *defExt && !strchr(base, '.') && !HostIsFolder(path) && (c.Save || !HostIsFile(path)))
        path += std::string(".") + defExt;
    return path;
}

// Whether the dialog may close on path, as the system's checks go; a name
// refused is told in a box and the dialog stays.
bool Acceptable(const HostFileChooser &c, HWND owner, DWORD flags, const std::string &path) {
    // A folder's name is no choice: the browser enters the folder instead.
    if (HostIsFolder(path))
        return false;
    std::string text;
    if (!HostIsFolder(HostParentFolder(path)))
        text = path + "\nPath does not exist.\nCheck the path and try again.";
    else if (!c.Save && !HostIsFile(path) && (flags & OFN_FILEMUSTEXIST))
        text = path + "\nFile not found.\nCheck the file name and try again.";
    if (!text.empty()) {
        MessageBoxA(owner, text.c_str(), c.Title.c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (c.Save && HostIsFile(path) && (flags & OFN_OVERWRITEPROMPT)) {
        text = path + " already exists.\nDo you want to replace it?";
        return MessageBoxA(owner, text.c_str(), c.Title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
    }
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
    LastDialogError = 0;
    if (!ofn) {
        LastDialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A) {
        LastDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        LastDialogError = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    const bool explorer = (ofn->Flags & OFN_EXPLORER) != 0;
    const bool useTemplate = explorer && (ofn->Flags & OFN_ENABLETEMPLATE);
    const bool useHook = (ofn->Flags & OFN_ENABLEHOOK) != 0;
    if (useHook && !ofn->lpfnHook) {
        LastDialogError = CDERR_NOHOOK;
        return FALSE;
    }
    // Templates are numbered resources of the layer's own.
    const uintptr_t templateId = (uintptr_t)ofn->lpTemplateName;
    if (useTemplate && (templateId == 0 || templateId > 0xFFFF)) {
        LastDialogError = CDERR_FINDRESFAILURE;
        return FALSE;
    }

    HostFileChooser c{};
    c.Save = save;
    c.Owner = ofn->hwndOwner;
    c.Title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
    c.Filters = HostParseFilters(ofn->lpstrFilter);
    if (c.Filters.empty())
        c.Filters.push_back({"", ""});
    c.Filter = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= c.Filters.size() ? (int)ofn->nFilterIndex - 1 : 0;
    // The name to start with: a path in it gives the folder, else the
    // initial folder, else the current one.
    const std::string start(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    const size_t slash = start.rfind('/');
    if (slash != std::string::npos && HostIsFolder(slash == 0 ? "/" : start.substr(0, slash))) {
        c.Folder = slash == 0 ? "/" : start.substr(0, slash);
        c.FileName = start.substr(slash + 1);
    } else {
        c.FileName = slash == std::string::npos ? start : start.substr(slash + 1);
        if (ofn->lpstrInitialDir && HostIsFolder(ofn->lpstrInitialDir))
            c.Folder = ofn->lpstrInitialDir;
        else
            c.Folder = CurrentFolder();
    }
    c.Folder = AbsoluteFolder(c.Folder);

    OpenSession s{ofn, nullptr, nullptr};
    OpenSessions.push_back(&s);
    if (explorer && (useTemplate || useHook)) {
        s.Dialog = HostCreateChildDialog(0, ofn->hwndOwner, QuietProc, 0);
        if (s.Dialog)
            s.Child = HostCreateChildDialog(useTemplate ? (int)templateId : 0, s.Dialog,
                                            useHook ? HookTrampoline : QuietProc, (LPARAM)ofn);
        if (!s.Child) {
            EndSession(s);
            LastDialogError = useTemplate ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE;
            return FALSE;
        }
        if (useTemplate)
            c.Options = s.Child;
        NotifyHook(s, CDN_INITDONE, nullptr);
    }

    BOOL result = FALSE;
    // A close request for the program ends the chooser as cancelled.
    while (!HostCloseRequested() && BackendChooseFile(c)) {
        const std::string path = ResolveChoice(c, ofn->lpstrDefExt);
        if (!Acceptable(c, ofn->hwndOwner, ofn->Flags, path))
            continue;
        // The system writes the size it needed into the first bytes of a
        // buffer that is too small; the caller learns it from there.
        if (path.size() + 1 > ofn->nMaxFile) {
            if (ofn->nMaxFile >= 2) {
                const WORD needed = (WORD)std::min<size_t>(path.size() + 1, 0xFFFF);
                memcpy(ofn->lpstrFile, &needed, sizeof needed);
            }
            LastDialogError = FNERR_BUFFERTOOSMALL;
            break;
        }
        memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
        const char *base = BaseOf(ofn->lpstrFile);
        const char *dot = strrchr(base, '.');
        ofn->nFileOffset = (WORD)(base - ofn->lpstrFile);
        ofn->nFileExtension = (WORD)(dot ? dot + 1 - ofn->lpstrFile : (ptrdiff_t)path.size());
        ofn->nFilterIndex = (DWORD)c.Filter + 1;
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
            const size_t n = std::min(strlen(base), (size_t)ofn->nMaxFileTitle - 1);
            memmove(ofn->lpstrFileTitle, base, n);
            ofn->lpstrFileTitle[n] = 0;
        }
        if (NotifyHook(s, CDN_FILEOK, ofn->lpstrFile))
            continue;  // the hook keeps the dialog open
        result = TRUE;
        break;
    }
    EndSession(s);
    return result;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return LastDialogError; }

// ---------------------------------------------------------------------------
// The folder browser
// ---------------------------------------------------------------------------
struct ITEMIDLIST {
    uint32_t Magic;
    char Path[1];  // NUL-ended, allocated to its length
};

namespace {

constexpr uint32_t kFolderListMagic = 0x464F4C44;

struct BrowseSession {
    HWND Window;
    HostFileChooser *Chooser;
};
std::vector<BrowseSession *> BrowseSessions;

INT_PTR CALLBACK BrowserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != BFFM_SETSELECTIONA || !lParam)
        return 0;
    for (BrowseSession *s : BrowseSessions)
        if (s->Window == window) {
            const char *path = wParam ? (const char *)lParam : ((const ITEMIDLIST *)lParam)->Path;
            if (!wParam && ((const ITEMIDLIST *)lParam)->Magic != kFolderListMagic)
                return 0;
            const std::string folder(path, strnlen(path, 4096));
            if (HostIsFolder(folder))
                s->Chooser->Folder = AbsoluteFolder(folder);
            return 1;
        }
    return 0;
}

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info) {
    if (!info)
        return nullptr;
    HostFileChooser c{};
    c.Folders = true;
    c.Owner = info->hwndOwner;
    c.Title = info->lpszTitle ? info->lpszTitle : "";
    c.Folder = AbsoluteFolder(CurrentFolder());
    c.Filters.push_back({"", ""});
    BrowseSession s{HostCreateChildDialog(0, info->hwndOwner, BrowserProc, 0), &c};
    BrowseSessions.push_back(&s);
    if (info->lpfn && s.Window)
        info->lpfn(s.Window, BFFM_INITIALIZED, 0, info->lParam);
    PIDLIST_ABSOLUTE result = nullptr;
    while (!HostCloseRequested() && BackendChooseFile(c)) {
        const std::string folder = AbsoluteFolder(HostJoinPath(c.Folder, c.Chosen));
        if (!HostIsFolder(folder)) {
            // Said, and the browser stays as it was: its folder, the name.
            const std::string text = folder +
                                     (HostIsFile(folder) ? "\nThis is not a folder." : "\nThis folder does not exist.") +
                                     "\nCheck the path and try again.";
            MessageBoxA(info->hwndOwner, text.c_str(),
                        GetSystemDefaultLangID() == 0x411 ? "フォルダの参照" : "Browse for Folder", MB_OK | MB_ICONWARNING);
            c.FileName = c.Chosen;
            continue;
        }
        ITEMIDLIST *list = (ITEMIDLIST *)malloc(offsetof(ITEMIDLIST, Path) + folder.size() + 1);
        if (!list)
            break;
        list->Magic = kFolderListMagic;
        memcpy(list->Path, folder.c_str(), folder.size() + 1);
        if (info->pszDisplayName) {
            const char *base = folder == "/" ? "/" : BaseOf(folder.c_str());
            const size_t n = std::min(strlen(base), (size_t)MAX_PATH - 1);
            memcpy(info->pszDisplayName, base, n);
            info->pszDisplayName[n] = 0;
        }
        result = list;
        break;
    }
    std::erase(BrowseSessions, &s);
    if (s.Window)
        HostDestroyChildDialog(s.Window);
    return result;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path) {
    if (!path)
        return FALSE;
    path[0] = 0;
    if (!list || list->Magic != kFolderListMagic)
        return FALSE;
    return CopyBounded(path, MAX_PATH, std::string(list->Path)) ? TRUE : FALSE;
}

void CoTaskMemFree(void *block) { free(block); }
