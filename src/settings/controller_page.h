// The Controller page of the settings sheet (template 112, or 108 for the
// Japanese interface): the five pads' keys and turbo buttons, the eighteen
// hot-key bindings, the joystick interface and the button count. The key
// fields capture a pressed key or joystick input, swap a code another field
// holds, and show every code as a short name.
#pragma once
#include "gui.h"
#include "sheet.h"

enum : int {
    CONTROLLER_PAGE_JAPANESE = 108,
    CONTROLLER_PAGE_ENGLISH = 112,
    IDC_PAD_LIST = 1000,
    IDC_PAD_ENABLE = 1001,
    IDC_JOYSTICK_API = 1117,
    IDC_JOY_BUTTONS = 1188,
    KEY_FIELD_TIMER = 100,
    PAD_FIELDS = 12,
};

// The working copies: the pads and bindings are taken whole at the sheet's
// opening and written back only by the apply.
struct ControllerPageValues {
    JoypadConfigRecord Pads[PAD_CONFIGS];
    uint32 HotKeys[HOTKEY_SLOTS];  // low 16 bits the key, high 16 bits the function
    uint8 DirectInput;
    int32 MaxWinJoyButtons;
};
extern ControllerPageValues ControllerPage;

// The page's fields and what it changed on them while it is active; the pad
// shown is the sheet's CurrentPad.
struct ControllerPageStateRecord {
    HWND PadFields[PAD_FIELDS];     // in capture order: Up, Down, Left, Right, A, B, X, Y, Select, Start, L, R
    HWND SlotFields[HOTKEY_SLOTS];
    WNDPROC PadFieldProcs[PAD_FIELDS], SlotFieldProcs[HOTKEY_SLOTS];
    HWND Sheet;                     // subclassed with SheetKeyProc
    WNDPROC SheetProc, JoyButtonsProc;
    uint8 Subclassed, TimerRunning, PollGuard;
    HBRUSH Green, Orange;
};
extern ControllerPageStateRecord ControllerPageState;

void ReleaseControllerPage(HWND page);
LRESULT CALLBACK JoyButtonsEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The key fields.
LRESULT CALLBACK KeyFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SheetKeyProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
// True when focused is one of the 30 fields, whether or not the code was taken.
bool KeyFieldInput(HWND focused, uint16 code);
// Shows code in field; with swap set it also takes it away from the field
// that held it, giving that one previous. 0: refused, nothing changed; 46:
// the Delete key, code is now 0; otherwise the code.
uint16 KeyCodeToText(HWND field, uint16 *code, uint16 previous, bool swap);
// The short name of a code (at most 15 characters).
void KeyCodeName(uint16 code, char out[16]);
// The control ids of the pad fields in capture order, of the slot fields and
// of the slots' function lists in slot order.
extern const int PadFieldIds[PAD_FIELDS];
extern const uint8 PadFieldKeys[PAD_FIELDS];
extern const int SlotFieldIds[HOTKEY_SLOTS];
extern const int SlotListIds[HOTKEY_SLOTS];
