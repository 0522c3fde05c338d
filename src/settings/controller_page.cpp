// The Controller page of the settings sheet: the five pads, the hot-key
// slots, the joystick interface and button count. While the page is active
// its key fields, the button-count edit and the sheet itself are subclassed
// and a 50 ms timer looks for joystick input.
#include "controller_page.h"

#include "emulation_page.h"
#include "input.h"

#include <cstdio>
#include <cstring>

// Edits working copies of the pads, hot keys, joystick interface and button count.
// CopyControllerPageValues takes them from the live options, Command changes them as the user
// works, and ApplyControllerPage writes them back. ControllerPageState holds the field handles and
// the window procedures that were replaced. InitPage must store the handles before Activate
// subclasses them, and ReleaseControllerPage must restore the procedures before WM_DESTROY clears
// the handles. Joystick input travels from the timer through PollJoysticks to KeyFieldInput, which
// gets the window that has the focus.
ControllerPageValues ControllerPage;
ControllerPageStateRecord ControllerPageState;

// Position i is the function list of HotKeys[i]. The ids have gaps (1118, then 1120), so
// SlotOfList searches instead of subtracting a base.
const int SlotListIds[HOTKEY_SLOTS] = {1118, 1120, 1121, 1122, 1156, 1157, 1158, 1159, 1160,
                                       1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169};

namespace {

// Null until InitPage stores the handle and again after WM_DESTROY, so callers outside the page's
// own messages must allow for null.
HWND PageWindow() { return SettingsSheetState.PageWindows[PAGE_CONTROLLER]; }
// A reference, so InitPage and Command assign through it. It indexes Pads without a check, so it
// must stay within 0 to PAD_CONFIGS - 1.
int32 &CurrentPad() { return SettingsSheetState.CurrentPad; }

// The turbo boxes and the turbo flag each one edits.
struct TurboBox {
    int Id;
    // An index into a pad's Turbo array, not a bit mask.
    uint8 Flag;
};
constexpr TurboBox TurboBoxes[TURBO_COUNT] = {
    {1041, TURBO_LEFT}, {1040, TURBO_RIGHT},  {1042, TURBO_UP}, {1039, TURBO_DOWN}, {1033, TURBO_START},
    {1032, TURBO_SELECT}, {1035, TURBO_A},    {1034, TURBO_B},  {1037, TURBO_X},    {1036, TURBO_Y},
    {1043, TURBO_L},    {1038, TURBO_R},
};

// Ten named functions plus the eighteen in TovKeyNames. A function's position in the list is the
// number kept in the high half of a binding.
constexpr int HOTKEY_FUNCTIONS = 28;
// The first index is the interface language, the second the function number. Moving an entry would
// change what the existing bindings mean.
constexpr const char *FunctionNames[2][10] = {
    {"Slot 1 save", "Slot 2 save", "Slot 1 load", "Slot 2 load", "Speed", "Speed || >>", "Reset", "SoftReset",
     "SPC dump", "Screenshot"},
    {"スロット 1 セーブ", "スロット 2 セーブ", "スロット 1 ロード", "スロット 2 ロード", "スピード", "スピード || >>",
     "リセット", "ソフトリセット", "SPC吸出し", "スクリーンショット"},
};
// These follow the ten names above in both languages: function 10 is "Tov Key 1" and function 27
// is "Tov Key R".
constexpr const char *TovKeyNames[HOTKEY_FUNCTIONS - 10] = {
    "Tov Key 1", "Tov Key 2", "Tov Key 3",  "Tov Key 4",  "Tov Key 5", "Tov Key 6", "Tov Key 7", "Tov Key 8",
    "Tov Key 9", "Tov Key 10", "Tov Key 11", "Tov Key 12", "Tov Key X", "Tov Key A", "Tov Key B", "Tov Key Y",
    "Tov Key L", "Tov Key R",
};

int SlotOfList(int id) {
    for (int i = 0; i < HOTKEY_SLOTS; i++)
        if (SlotListIds[i] == id)
            return i;
    return -1;
}

// Null for an id that is no turbo box, which lets Command try it on whatever control sent the
// message.
const TurboBox *TurboBoxOf(int id) {
    for (const TurboBox &box : TurboBoxes)
        if (box.Id == id)
            return &box;
    return nullptr;
}

// The two ranges hold 16 and 14 ids, together the 12 pad fields and 18 slot fields.
bool IsKeyFieldId(int id) { return (id >= 1002 && id <= 1017) || (id >= 1170 && id <= 1183); }

// True for a pad field, false for a slot field; none: not a field.
bool FieldKind(HWND window, bool *pad) {
    const ControllerPageStateRecord &s = ControllerPageState;
    // Handles of absent controls are null. Without the first test a null window would match one of
    // them and count as a field.
    for (HWND field : s.PadFields)
        if (field && field == window)
            return *pad = true;
    for (HWND field : s.SlotFields)
        if (field && field == window) {
            *pad = false;
            return true;
        }
    return false;
}

// Returns the procedure it replaced, which the caller must keep both to pass messages on and to
// restore it later. A missing control gives null.
WNDPROC Subclass(HWND window, WNDPROC procedure) {
    return window ? (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)procedure) : nullptr;
}

// Forgets the saved procedure even if nothing was restored, so a second call for the same window
// changes nothing.
void Unsubclass(HWND window, WNDPROC &previous) {
    if (window && previous)
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)previous);
    previous = nullptr;
}

void Activate(HWND page) {
    ControllerPageStateRecord &s = ControllerPageState;
    s.PollGuard = 0;
    if (!s.Green)
        s.Green = CreateSolidBrush(RGB(0, 255, 0));
    if (!s.Orange)
        s.Orange = CreateSolidBrush(RGB(255, 165, 0));
    // If SetTimer fails the flag stays 0, and the next activation tries again.
    if (!s.TimerRunning)
        s.TimerRunning = SetTimer(page, KEY_FIELD_TIMER, 50, nullptr) != 0;
    // Once per activation: a second subclassing would keep our own
    // procedure as the "previous" one.
    if (s.Subclassed)
        return;
    s.Subclassed = 1;
    for (int i = 0; i < PAD_FIELDS; i++)
        s.PadFieldProcs[i] = Subclass(s.PadFields[i], KeyFieldProc);
    for (int i = 0; i < HOTKEY_SLOTS; i++)
        s.SlotFieldProcs[i] = Subclass(s.SlotFields[i], KeyFieldProc);
    // The handle is stored so that the release restores the procedure on the very window that was
    // changed here.
    s.Sheet = GetParent(page);
    s.SheetProc = Subclass(s.Sheet, SheetKeyProc);
    s.JoyButtonsProc = Subclass(GetDlgItem(page, IDC_JOY_BUTTONS), JoyButtonsEditProc);
}

// The joystick poll: eight scans cover every input class once.
void PollJoysticks() {
    ControllerPageStateRecord &s = ControllerPageState;
    // If handling a code leads to another timer message being dispatched, the guard makes that
    // inner poll return at once. Without a scan routine there is nothing to ask.
    if (s.PollGuard || !InputState.ScanRoutine)
        return;
    s.PollGuard = 1;
    for (int i = 0; i < 8; i++) {
        const KeyCode code = InputState.ScanRoutine();
        // Zero in the low 16 bits means no input in this scan. The focus is read again for each
        // code, so a code goes to the window focused at that moment.
        if (code & 0xFFFF)
            KeyFieldInput(GetFocus(), code);
    }
    s.PollGuard = 0;
}

// The result is the brush the dialog paints the control with. 0 leaves controls other than the key
// fields in their default colours.
INT_PTR FieldColour(HDC dc, HWND control) {
    const ControllerPageStateRecord &s = ControllerPageState;
    bool pad;
    if (!FieldKind(control, &pad))
        return 0;
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    if (GetFocus() != control)
        return (INT_PTR)white;
    SetBkMode(dc, TRANSPARENT);
    HBRUSH brush = pad ? s.Green : s.Orange;
    // Falls back to white if the coloured brush could not be created.
    return (INT_PTR)(brush ? brush : white);
}

// Empties the list first, so filling it again adds no duplicates. Setting the selection by message
// sends no notification, so Command does not take it for a user's choice.
void FillList(HWND page, int id, const char *const *texts, int count, int selected) {
    SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; i++)
        SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, (LPARAM)texts[i]);
    SendDlgItemMessageA(page, id, CB_SETCURSEL, (WPARAM)selected, 0);
}

void InitPage(HWND page) {
    ControllerPageStateRecord &s = ControllerPageState;
    SettingsSheetState.PageWindows[PAGE_CONTROLLER] = page;
    for (int i = 0; i < PAD_FIELDS; i++)
        s.PadFields[i] = GetDlgItem(page, PadFieldIds[i]);
    for (int i = 0; i < HOTKEY_SLOTS; i++)
        s.SlotFields[i] = GetDlgItem(page, SlotFieldIds[i]);
    // Must come before FillControllerPage, which uses the number as an index.
    if (CurrentPad() < 0 || CurrentPad() >= PAD_CONFIGS)
        CurrentPad() = 0;
    static const char *const PadNames[PAD_CONFIGS] = {"Joypad #1", "Joypad #2", "Joypad #3", "Joypad #4",
                                                      "Joypad #5"};
    FillList(page, IDC_PAD_LIST, PadNames, PAD_CONFIGS, CurrentPad());
    FillControllerPage(page);
    static const char *const Interfaces[2] = {"WindowsAPI", "DirectInput"};
    // The selection has to be made here too, because filling the list resets what
    // FillControllerPage has just selected in it.
    FillList(page, IDC_JOYSTICK_API, Interfaces, 2, ControllerPage.DirectInput ? 1 : 0);
    const char *names[HOTKEY_FUNCTIONS];
    const int language = GuiState.UiLanguage ? 1 : 0;
    for (int i = 0; i < 10; i++)
        names[i] = FunctionNames[language][i];
    for (int i = 10; i < HOTKEY_FUNCTIONS; i++)
        names[i] = TovKeyNames[i - 10];
    // The high half is the list position: 0x00040041 selects entry 4, "Speed". A number of 28 or
    // more selects nothing.
    for (int slot = 0; slot < HOTKEY_SLOTS; slot++)
        FillList(page, SlotListIds[slot], names, HOTKEY_FUNCTIONS, (int)(ControllerPage.HotKeys[slot] >> 16));
}

// The edit tells of every new text; the page's own writes are no change by
// the user.
bool WritingCount;

void ShowButtonCount(HWND page) {
    char text[16];
    snprintf(text, sizeof text, "%d", ControllerPage.MaxWinJoyButtons);
    // The edit sends EN_CHANGE before SetDlgItemTextA returns, so the flag needs to be set only
    // around that call.
    WritingCount = true;
    SetDlgItemTextA(page, IDC_JOY_BUTTONS, text);
    WritingCount = false;
}

bool SlotsAsLive() {
    return !memcmp(ControllerPage.HotKeys, FrontOptions.HotKeyBinding, sizeof ControllerPage.HotKeys);
}

void Command(HWND page, int id, UINT code) {
    JoypadConfigRecord &pad = ControllerPage.Pads[CurrentPad()];
    // The selection is read only for CBN_SELENDOK, the one code whose branches use it.
    const int selection = code == CBN_SELENDOK ? (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0) : 0;
    if (id == IDC_PAD_LIST && code == CBN_SELENDOK) {
        if (selection >= 0 && selection < PAD_CONFIGS)
            CurrentPad() = selection;
        // Shows the newly chosen pad. Edits to the former pad are already in the working copy, so
        // switching loses nothing.
        FillControllerPage(page);
    } else if (id == IDC_PAD_ENABLE && code == BN_CLICKED) {
        pad.Enable = IsDlgButtonChecked(page, id) == BST_CHECKED;
        MarkSheetChanged(page);
    } else if (IsKeyFieldId(id) && code == EN_KILLFOCUS) {
        // Repaints the field so that FieldColour is asked again and gives white, now that the
        // focus has gone.
        InvalidateRect(GetDlgItem(page, id), nullptr, TRUE);
    } else if (const TurboBox *box = TurboBoxOf(id); box && code == BN_CLICKED) {
        pad.Turbo[box->Flag] = IsDlgButtonChecked(page, id) == BST_CHECKED;
        MarkSheetChanged(page);
    } else if (id == IDC_JOYSTICK_API && code == CBN_SELENDOK) {
        const uint8 direct = selection == 1;
        // Choosing the interface already in use does not mark the sheet as changed.
        if (direct != ControllerPage.DirectInput) {
            ControllerPage.DirectInput = direct;
            MarkSheetChanged(page);
        }
    } else if (const int slot = SlotOfList(id); slot >= 0 && code == CBN_SELENDOK) {
        // Replaces the function and keeps the key: entry 3 on 0x00050041 gives 0x00030041.
        if (selection >= 0 && selection < HOTKEY_FUNCTIONS)
            ControllerPage.HotKeys[slot] = (uint32)selection << 16 | (ControllerPage.HotKeys[slot] & 0xFFFF);
        if (!SlotsAsLive())
            MarkSheetChanged(page);
    } else if (id == IDC_JOY_BUTTONS && code == EN_CHANGE && !WritingCount) {
        MarkSheetChanged(page);
    }
}

}  // namespace

void CopyControllerPageValues() {
    // Copies whole arrays by the size of the working copy, so both sides must keep the same
    // layout.
    memcpy(ControllerPage.Pads, FrontOptions.JoypadConfig, sizeof ControllerPage.Pads);
    memcpy(ControllerPage.HotKeys, FrontOptions.HotKeyBinding, sizeof ControllerPage.HotKeys);
    ControllerPage.DirectInput = DisplayState.UseDirectInput;
    ControllerPage.MaxWinJoyButtons = FrontOptions.MaxWinJoyButtons;
}

void FillControllerPage(HWND page) {
    if (!page)
        return;
    const ControllerPageStateRecord &s = ControllerPageState;
    JoypadConfigRecord &pad = ControllerPage.Pads[CurrentPad()];
    CheckDlgButton(page, IDC_PAD_ENABLE, pad.Enable ? BST_CHECKED : BST_UNCHECKED);
    for (const TurboBox &box : TurboBoxes)
        CheckDlgButton(page, box.Id, pad.Turbo[box.Flag] ? BST_CHECKED : BST_UNCHECKED);
    // Swap is false here: the fields are only being shown, so no code may be taken from another
    // field.
    for (int i = 0; i < PAD_FIELDS; i++)
        KeyCodeToText(s.PadFields[i], &pad.Keys[PadFieldKeys[i]], 0, false);
    for (int slot = 0; slot < HOTKEY_SLOTS; slot++) {
        // KeyCodeToText works on 16 bits and may change the code, so it gets a copy. The result
        // goes back into the low half and leaves the function number alone.
        uint16 code = (uint16)ControllerPage.HotKeys[slot];
        KeyCodeToText(s.SlotFields[slot], &code, 0, false);
        ControllerPage.HotKeys[slot] = (ControllerPage.HotKeys[slot] & 0xFFFF0000u) | code;
    }
    // The list shows the working choice, also after "Load default".
    SendDlgItemMessageA(page, IDC_JOYSTICK_API, CB_SETCURSEL, ControllerPage.DirectInput ? 1 : 0, 0);
    SendDlgItemMessageA(page, IDC_JOY_BUTTONS, EM_LIMITTEXT, 6, 0);
    ShowButtonCount(page);
}

void ApplyControllerPage() {
    memcpy(FrontOptions.JoypadConfig, ControllerPage.Pads, sizeof ControllerPage.Pads);
    // Must follow the copy above, so that it runs with the new turbo settings in place.
    UpdateTurboMasks();
    memcpy(FrontOptions.HotKeyBinding, ControllerPage.HotKeys, sizeof ControllerPage.HotKeys);
    // The joysticks are set up again only when the interface really changed.
    if (ControllerPage.DirectInput != DisplayState.UseDirectInput) {
        DisplayState.UseDirectInput = ControllerPage.DirectInput;
        InitDirectInputJoysticks(GuiState.MainWindow);
    }
    HWND page = PageWindow();
    if (!page)
        return;
    const uint32 buttons = ReadPageNumber(page, IDC_JOY_BUTTONS);
    // 0 to 32 is accepted. Entering 33 brings back the live count, and the edit then shows the
    // value in force.
    if (buttons <= 32)
        ControllerPage.MaxWinJoyButtons = FrontOptions.MaxWinJoyButtons = (int32)buttons;
    else
        ControllerPage.MaxWinJoyButtons = FrontOptions.MaxWinJoyButtons;
    ShowButtonCount(page);
}

// Resets only the interface and the count. Pads and hot keys keep their working values, and
// nothing goes live before an apply.
void DefaultControllerPage() {
    ControllerPage.DirectInput = 0;
    ControllerPage.MaxWinJoyButtons = 32;
    FillControllerPage(PageWindow());
}

// Can run several times for one page, on leaving it, on cancel and on destruction. The flags and
// cleared handles make the repeats do nothing.
void ReleaseControllerPage(HWND page) {
    ControllerPageStateRecord &s = ControllerPageState;
    if (s.TimerRunning)
        KillTimer(page, KEY_FIELD_TIMER);
    s.TimerRunning = 0;
    for (HBRUSH *brush : {&s.Green, &s.Orange}) {
        if (*brush)
            DeleteObject(*brush);
        *brush = nullptr;
    }
    if (!s.Subclassed)
        return;
    s.Subclassed = 0;
    for (int i = 0; i < PAD_FIELDS; i++)
        Unsubclass(s.PadFields[i], s.PadFieldProcs[i]);
    for (int i = 0; i < HOTKEY_SLOTS; i++)
        Unsubclass(s.SlotFields[i], s.SlotFieldProcs[i]);
    Unsubclass(GetDlgItem(page, IDC_JOY_BUTTONS), s.JoyButtonsProc);
    Unsubclass(s.Sheet, s.SheetProc);
    s.Sheet = nullptr;
}

LRESULT CALLBACK JoyButtonsEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message NumberEditKeeps turns down ends here and never reaches the edit.
    if (!NumberEditKeeps(message, wParam))
        return 0;
    const WNDPROC previous = ControllerPageState.JoyButtonsProc;
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam)
                    : DefWindowProcA(edit, message, wParam, lParam);
}

INT_PTR CALLBACK ControllerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitPage(page);
        return TRUE;
    case WM_COMMAND:
        Command(page, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == KEY_FIELD_TIMER)
            PollJoysticks();
        return 0;
    case WM_CTLCOLORSTATIC:
        return FieldColour((HDC)wParam, (HWND)lParam);
    case WM_NOTIFY:
        switch (SettingsPageNotify(page, PAGE_CONTROLLER, lParam)) {
        case PSN_SETACTIVE:
            Activate(page);
            break;
        case PSN_KILLACTIVE:
        case PSN_QUERYCANCEL:
            ReleaseControllerPage(page);
            break;
        }
        return 0;
    case WM_DESTROY:
        // The sheet may end without taking the page's focus away first.
        ReleaseControllerPage(page);
        SettingsSheetState.PageWindows[PAGE_CONTROLLER] = nullptr;
        // Only after the release, which needs these handles to restore the fields' procedures.
        memset(ControllerPageState.PadFields, 0, sizeof ControllerPageState.PadFields);
        memset(ControllerPageState.SlotFields, 0, sizeof ControllerPageState.SlotFields);
        return 0;
    }
    return 0;
}
