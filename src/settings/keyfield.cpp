// The Controller page's key fields: read-only edits that take the key
// pressed (or the joystick input the page's timer finds) while they have the
// focus, move the focus on, and show every code as a short name.
#include "controller_page.h"

#include <cstdio>
#include <cstring>

const int PadFieldIds[PAD_FIELDS] = {1002, 1003, 1004, 1005, 1007, 1008, 1009, 1006, 1011, 1012, 1013, 1010};
const uint8 PadFieldKeys[PAD_FIELDS] = {KEY_UP, KEY_DOWN, KEY_LEFT,   KEY_RIGHT, KEY_A, KEY_B,
                                        KEY_X,  KEY_Y,    KEY_SELECT, KEY_START, KEY_L, KEY_R};
const int SlotFieldIds[HOTKEY_SLOTS] = {1014, 1016, 1017, 1015, 1170, 1171, 1172, 1173, 1174,
                                        1175, 1176, 1177, 1178, 1179, 1180, 1181, 1182, 1183};

namespace {

// Keys a field never takes: the dialog's own navigation and modifier keys,
// and the function keys the program's menus use. F10 is taken.
bool RefusedKey(uint16 code) {
    switch (code) {
    case 9: case 16: case 17: case 18: case 20: case 27: case 91: case 92: case 93: case 122: case 123:
        return true;
    default:
        return code >= 112 && code <= 120;
    }
}

struct KeyName {
    uint16 Code;
    const char *Text;
};
constexpr KeyName KeyNames[] = {
    {0, "None"},    {8, "Bs"},      {12, "Delete"}, {13, "Enter"},  {19, "Pause"},   {32, "Space"},
    {33, "PgUp"},   {34, "PgDn"},   {35, "End"},    {36, "Home"},   {37, "Left"},    {38, "Up"},
    {39, "Right"},  {40, "Down"},   {41, "Select"}, {42, "Print"},  {43, "Exec"},    {44, "Snap"},
    {45, "Insert"}, {47, "Help"},   {106, "*"},     {107, "+"},     {108, "\\"},     {109, "-"},
    {110, "."},     {111, "/"},     {121, "F10"},   {144, "N-Lock"}, {145, "S-Lock"},
};

// The joystick inputs below the buttons and above them, by input code.
constexpr const char *LowInputNames[8] = {"L", "R", "U", "D", "PL", "PR", "PU", "PD"};
constexpr const char *HighInputNames[8] = {"ZU", "ZD", "RU", "RD", "UU", "UD", "VU", "VD"};

// Where a field's code lives, and the field's window.
struct FieldRef {
    HWND Window;
    int Pad;    // -1 for a slot
    int Index;  // capture-order index of a pad field, or the slot
};

FieldRef FindField(HWND window) {
    const ControllerPageStateRecord &s = ControllerPageState;
    if (window) {
        for (int i = 0; i < PAD_FIELDS; i++)
            if (s.PadFields[i] == window)
                return {window, SettingsSheetState.CurrentPad, i};
        for (int i = 0; i < HOTKEY_SLOTS; i++)
            if (s.SlotFields[i] == window)
                return {window, -1, i};
    }
    return {nullptr, -1, -1};
}

uint16 StoredCode(const FieldRef &f) {
    if (f.Pad >= 0)
        return ControllerPage.Pads[f.Pad].Keys[PadFieldKeys[f.Index]];
    return (uint16)ControllerPage.HotKeys[f.Index];
}

void StoreCode(const FieldRef &f, uint16 code) {
    if (f.Pad >= 0)
        ControllerPage.Pads[f.Pad].Keys[PadFieldKeys[f.Index]] = code;
    else
        ControllerPage.HotKeys[f.Index] = (ControllerPage.HotKeys[f.Index] & 0xFFFF0000u) | code;
}

void SwapTexts(HWND a, HWND b) {
    char textA[16] = {}, textB[16] = {};
    GetWindowTextA(a, textA, sizeof textA);
    GetWindowTextA(b, textB, sizeof textB);
    SetWindowTextA(a, textB);
    SetWindowTextA(b, textA);
}

// The pad keys in the order another holder of a code is looked for; the
// diagonals are never searched.
constexpr uint8 HolderSearchKeys[PAD_FIELDS] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_START, KEY_SELECT,
                                                KEY_A,    KEY_B,     KEY_X,  KEY_Y,    KEY_L,     KEY_R};

int CaptureIndexOfKey(uint8 key) {
    for (int i = 0; i < PAD_FIELDS; i++)
        if (PadFieldKeys[i] == key)
            return i;
    return 0;
}

// Gives the first other holder of code the field's previous code. True when
// one was found: the texts are then already right.
bool SwapWithHolder(HWND field, uint16 code, uint16 previous) {
    ControllerPageStateRecord &s = ControllerPageState;
    for (int slot = 0; slot < HOTKEY_SLOTS; slot++)
        if ((uint16)ControllerPage.HotKeys[slot] == code) {
            StoreCode({s.SlotFields[slot], -1, slot}, previous);
            SwapTexts(field, s.SlotFields[slot]);
            return true;
        }
    for (int pad = 0; pad < PAD_CONFIGS; pad++)
        for (uint8 key : HolderSearchKeys) {
            uint16 &held = ControllerPage.Pads[pad].Keys[key];
            if (held != code)
                continue;
            held = previous;
            // A pad not on screen shows its new key when it is chosen.
            if (pad != SettingsSheetState.CurrentPad)
                return false;
            SwapTexts(field, s.PadFields[CaptureIndexOfKey(key)]);
            return true;
        }
    return false;
}

// The field's own procedure, from before the page subclassed it.
LRESULT PreviousFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    const ControllerPageStateRecord &s = ControllerPageState;
    WNDPROC previous = nullptr;
    for (int i = 0; i < PAD_FIELDS; i++)
        if (s.PadFields[i] == field)
            previous = s.PadFieldProcs[i];
    for (int i = 0; i < HOTKEY_SLOTS; i++)
        if (s.SlotFields[i] == field)
            previous = s.SlotFieldProcs[i];
    return previous ? CallWindowProcA(previous, field, message, wParam, lParam)
                    : DefWindowProcA(field, message, wParam, lParam);
}

}  // namespace

void KeyCodeName(uint16 code, char out[16]) {
    if (code & 0x8000) {
        const int input = code & 0xFF;
        const char digit = "0123456789ABCDEF"[(code >> 8) & 0xF];
        if (input < 8)
            snprintf(out, 16, "J%c%s", digit, LowInputNames[input]);
        else if (input <= 40)
            snprintf(out, 16, "J%cB%d", digit, input - 8);
        else if (input <= 48)
            snprintf(out, 16, "J%c%s", digit, HighInputNames[input - 41]);
        else
            snprintf(out, 16, "J%c%d", digit, input);
        return;
    }
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        snprintf(out, 16, "%c", (char)code);
        return;
    }
    if (code >= 96 && code <= 105) {
        snprintf(out, 16, "N-%d", code - 96);
        return;
    }
    for (const KeyName &name : KeyNames)
        if (name.Code == code) {
            snprintf(out, 16, "%s", name.Text);
            return;
        }
    snprintf(out, 16, "%d", code);
}

uint16 KeyCodeToText(HWND field, uint16 *code, uint16 previous, bool swap) {
    const uint16 c = *code;
    if (!(c & 0x8000) && RefusedKey(c))
        return 0;
    if (c == 46) {
        *code = 0;
        SetWindowTextA(field, "None");
        return 46;
    }
    if (swap && SwapWithHolder(field, c, previous))
        return c;
    char text[16];
    KeyCodeName(c, text);
    SetWindowTextA(field, text);
    return c;
}

bool KeyFieldInput(HWND focused, uint16 code) {
    const FieldRef f = FindField(focused);
    if (!f.Window)
        return false;
    if (!KeyCodeToText(f.Window, &code, StoredCode(f), true))
        return true;
    StoreCode(f, code);
    const ControllerPageStateRecord &s = ControllerPageState;
    const int next = f.Index + 1;
    HWND target = f.Pad >= 0 ? (next < PAD_FIELDS ? s.PadFields[next] : nullptr)
                             : (next < HOTKEY_SLOTS ? s.SlotFields[next] : nullptr);
    HWND page = GetParent(f.Window);
    // Marked first, so that Apply is enabled when it takes the focus.
    MarkSheetChanged(page);
    if (!target)
        target = GetDlgItem(GetParent(page), SHEET_APPLY_BUTTON);
    SetFocus(target);
    return true;
}

LRESULT CALLBACK KeyFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && KeyFieldInput(GetFocus(), (uint16)wParam))
        return 0;
    const LRESULT result = PreviousFieldProc(field, message, wParam, lParam);
    // Escape is a key the field refuses, not the sheet's Cancel: the dialog
    // manager hands it to the field, which keeps the focus and the keys set.
    const MSG *key = (const MSG *)lParam;
    if (message == WM_GETDLGCODE && key && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE)
        return result | DLGC_WANTMESSAGE;
    return result;
}

// Enter is the sheet's OK; while a key field has the focus it is a key.
LRESULT CALLBACK SheetKeyProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && KeyFieldInput(GetFocus(), 13))
        return 0;
    const WNDPROC previous = ControllerPageState.SheetProc;
    return previous ? CallWindowProcA(previous, sheet, message, wParam, lParam)
                    : DefWindowProcA(sheet, message, wParam, lParam);
}
