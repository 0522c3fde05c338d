// The layer's menus: the model behind HMENU and HACCEL, loaded from the
// program's resource script, for the backends to draw and to choose from.
#pragma once
#include "win32.h"

#include <string>
#include <vector>

struct HostMenu;
struct HostMenuItem {
    UINT Flags;        // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    bool Radio;        // checked as one of a radio group
    UINT_PTR Id;       // command identifier (not for popups)
    std::string Text;  // caption, "\t" before the shortcut text
    HostMenu *Popup;
};
struct HostMenu {
    std::vector<HostMenuItem> Items;
};

// The live menu of a handle, or null for a handle that is not one.
HostMenu *HostMenuFromHandle(HMENU menu);

// A caption as a menu bar draws it: the "&" marks taken out ("&&" stands for
// one "&"), the shortcut text after the tab apart, and the letter the first
// mark underlines (upper case; 0 when there is none).
struct HostMenuCaption {
    std::string Label, Shortcut;
    char Mnemonic;
};
HostMenuCaption HostSplitMenuCaption(const std::string &text);

// The resource script and a menu or accelerator table of it by number.
extern const char *const HostResourceScript;
HostMenu *HostParseMenu(const char *script, int number);

struct HostAccelerator {
    BYTE Virt;   // FVIRTKEY, FSHIFT, FCONTROL, FALT
    WORD Key;
    WORD Command;
};
bool HostParseAccelerators(const char *script, int number, std::vector<HostAccelerator> *out);
// The table behind a handle, or null.
const std::vector<HostAccelerator> *HostAcceleratorsFromHandle(HACCEL table);

// A command chosen from the menu bar: the window procedure gets
// WM_ENTERMENULOOP, WM_COMMAND and WM_EXITMENULOOP in the system's order.
void HostChooseMenuCommand(HWND window, UINT command);
