// The hot-key actions: what the window does with each function code the
// input poll sends, the "Tov Key" page actions with their lock, and the two
// combination keys that read the buttons held on pad 1.
#include "desktop.h"

#include "bsx.h"
#include "codes.h"
#include "controls.h"
#include "gamefix.h"
#include "input.h"
#include "movie.h"
#include "settings.h"

#include <cstdio>

namespace {

// Pad 1 buttons as the poll reports them.
enum : uint32 {
    // One bit per button, so a combination is the OR of its members: L and R together are 0x30.
    BUTTON_R = 0x10, BUTTON_L = 0x20, BUTTON_X = 0x40, BUTTON_A = 0x80, BUTTON_RIGHT = 0x100,
    BUTTON_LEFT = 0x200, BUTTON_DOWN = 0x400, BUTTON_UP = 0x800, BUTTON_START = 0x1000,
    BUTTON_SELECT = 0x2000, BUTTON_Y = 0x4000, BUTTON_B = 0x8000,
};

// Indexed by ExtraSettings.TovkeyPage, so the order must follow the case numbers in PageAction.
// Page 0 has a name but no action.
constexpr const char *PAGE_NAMES[8] = {
    "Function change [None]",  "Function change [Code & Bsx]",    "Function change [User Code]",
    "Function change [Movie]", "Function change [State]",         "Function change [Speed & Turbo]",
    "Function change [SShot & Spc]", "Function change [Config]",
};

constexpr const char *LOCK_PREFIX = "This function is locked. If (TOV KEY R) is pushed, the lock can be released. ";

// The values index the four-entry tables below, so those tables list their entries in the order X,
// A, B, Y.
enum PageKey : uint8 { PAGE_X, PAGE_A, PAGE_B, PAGE_Y };

void Say(const char *text) { ShowStatusMessage(text, 2000); }

bool NoMovie() { return !MovieActive(); }

// True when the action may run; otherwise the lock text of its tag shows.
bool Unlocked(bool checkLock, const char *tag)
{
    // A nonzero FunctionLock means the lock is released, the reverse of what the name suggests.
    // Callers that pass checkLock as false skip the test.
    if (!checkLock || GuiState.FunctionLock)
        return true;
    char text[200];
    snprintf(text, sizeof text, "%s(%s)", LOCK_PREFIX, tag);
    Say(text);
    return false;
}

void CycleHotKeyPage(bool forward)
{
    uint8 &page = ExtraSettings.TovkeyPage;
    // Adding 7 steps back one page without going below zero: page 0 gives 7 % 8 = 7, and page 3
    // gives 10 % 8 = 2. Forward from page 7 wraps to 0.
    page = (uint8)(forward ? (page + 1) % 8 : (page + 7) % 8);
    Say(PAGE_NAMES[page]);
}

void NextHelpOverlay() { ExtraSettings.HelpOverlayMode = (uint8)((ExtraSettings.HelpOverlayMode + 1) % 3); }

void FlipFunctionLock()
{
    // Nonzero stands for released, which is the state Unlocked lets through.
    GuiState.FunctionLock = GuiState.FunctionLock ? 0 : 1;
    Say(GuiState.FunctionLock ? "(+R) Function lock was released. (Unlock)" : "(+R) Function lock was locked. (Lock)");
}

// The page-1 keys: the broadcast add-on's hot key first, then the built-in
// codes or the disc change.
void CodeAndBroadcastKey(PageKey key)
{
    static constexpr BsxHotKey BROADCAST[4] = {BSX_KEY_X, BSX_KEY_A, BSX_KEY_B, BSX_KEY_Y};
    // Sent on each call, before the key's own action, so one press reaches both the broadcast side
    // and the code or disc side.
    BSXHotKey(BROADCAST[key]);
    switch (key) {
    case PAGE_X: RunCodeHotKey(CODE_KEY_NEXT); return;
    case PAGE_A: RunCodeHotKey(CODE_KEY_TOGGLE); return;
    case PAGE_B: RunCodeHotKey(CODE_KEY_PREVIOUS); return;
    case PAGE_Y:
        // Without this bit in GameFixWord, Y does no more than send the broadcast key above.
        if (GameFixWord & AUDIO_TRACK_FIX_BIT) {
            RequestDiscChange();
            Say("Disc Change");
        }
        return;
    }
}

// Page 4's slot, 0-8 (shown as 1-9).
void StepHotKeySlot(bool up)
{
    uint8 &slot = ExtraSettings.CurrentSaveSlot;
    // A stored value above 8 is brought back into range by either direction: 12 goes to 0 when
    // stepping up and to 8 when stepping down.
    slot = (uint8)(up ? (slot >= 8 ? 0 : slot + 1) : (slot == 0 || slot > 8 ? 8 : slot - 1));
}

// Runs the key's action on the current page. The single page keys pass checkLock as true, while
// TovKeyL passes false, so its combinations work even when the functions are locked.
void PageAction(PageKey key, bool checkLock)
{
    const bool none = NoMovie();
    switch (ExtraSettings.TovkeyPage) {
    case 1:
        CodeAndBroadcastKey(key);
        return;
    case 2: {
        constexpr int ACTIONS[4] = {USER_CODE_NEXT_SET, USER_CODE_ON_OFF, USER_CODE_PREVIOUS_SET, USER_CODE_SKIP_SETS};
        UserCodeCommand(ACTIONS[key]);
        return;
    }
    case 3: {
        constexpr const char *TAGS[4] = {"Movie Record", "Movie Resume Load Save", "Movie Play",
                                          "Movie Slot Change / Movie Reload"};
        // The MovieCommand number for each key, without and with an active movie. X, for example,
        // sends 0 when idle and 2 while a movie is active. Codes 16 to 19 in RunHotKeyCommand
        // repeat these pairs, so change both together.
        constexpr int IDLE[4] = {0, 3, 1, 7}, RUNNING[4] = {2, 4, 2, 5};
        if (Unlocked(checkLock, TAGS[key]))
            MovieCommand(none ? IDLE[key] : RUNNING[key]);
        return;
    }
    // Changing the slot needs no unlocking, but loading and saving do. The stored slot counts from
    // 0 and the command from 1, so a stored 8 becomes slot 9.
    case 4:
        if (key == PAGE_X || key == PAGE_B)
            StepHotKeySlot(key == PAGE_X);
        else if (key == PAGE_A && Unlocked(checkLock, "State Load"))
            FreezeSlotCommand(SLOT_LOAD, ExtraSettings.CurrentSaveSlot + 1);
        else if (key == PAGE_Y && Unlocked(checkLock, "State Save"))
            FreezeSlotCommand(SLOT_SAVE, ExtraSettings.CurrentSaveSlot + 1);
        return;
    // A skips the lock because it changes a turbo setting and not the game speed.
    case 5:
        if (key == PAGE_X && Unlocked(checkLock, "Game Speed Select Up"))
            SelectGameSpeedCommand(true);
        else if (key == PAGE_A)
            ToggleTurboButton(0);
        else if (key == PAGE_B && Unlocked(checkLock, "Game Speed Select Down"))
            SelectGameSpeedCommand(false);
        else if (key == PAGE_Y && Unlocked(checkLock, "Game Speed Change"))
            ChangeGameSpeedCommand(true);
        return;
    case 6:
        if (key == PAGE_X)
            TakeScreenshot();
        else if (key == PAGE_A)
            CyclePaletteCommand(CYCLE_PALETTE);
        else if (key == PAGE_B)
            SpcDumpCommand();
        else
            CyclePaletteCommand(CYCLE_SCAN_LINES);
        return;
    case 7:
        if (key == PAGE_X)
            Settings.ShowFPS = !Settings.ShowFPS;
        else if (key == PAGE_A)
            ShowVolumeCommand();
        else if (key == PAGE_B)
            ToggleFullScreen();
        else
            OpenSettingsDialog(GuiState.MainWindow);
        return;
    default:
        return;
    }
}

// Extra buttons do not spoil a match, so L+R+B also satisfies a test for L+R. The order of the
// tests in TovKeyL depends on this.
bool Held(uint32 pad, uint32 buttons) { return (pad & buttons) == buttons; }

// Picks one action from the buttons held on pad 1 when the key's message is handled. Larger
// combinations must be tested before those they contain: with L+R first, L+R+B would switch full
// screen and not reset. Start and Select count only when neither L nor R is held, and a lone A, B,
// X or Y falls through to the next page.
void TovKeyL()
{
    const uint32 pad = GetPadState(0);
    // The close is posted, so it is handled after this key's action has returned.
    if (Held(pad, BUTTON_A | BUTTON_B | BUTTON_X | BUTTON_Y))
        PostMessageA(GuiState.MainWindow, WM_CLOSE, 0, 0);
    else if (Held(pad, BUTTON_B | BUTTON_L | BUTTON_R))
        ResetGame(1);
    else if (Held(pad, BUTTON_A | BUTTON_L | BUTTON_R))
        ResetGame(0);
    else if (Held(pad, BUTTON_Y | BUTTON_L | BUTTON_R))
        OpenDatabaseWindow(GuiState.MainWindow);
    else if (Held(pad, BUTTON_X | BUTTON_L | BUTTON_R))
        OpenSettingsDialog(GuiState.MainWindow);
    else if (Held(pad, BUTTON_L | BUTTON_R))
        ToggleFullScreen();
    else if (Held(pad, BUTTON_X | BUTTON_R))
        PageAction(PAGE_X, false);
    else if (Held(pad, BUTTON_A | BUTTON_R)) {
        // Page 5's A action flips the turbo of a button held on pad 1. Here A and R are held just
        // to form the combination, and R comes first in ToggleTurboButton's order, so the action
        // would hit R.
        if (ExtraSettings.TovkeyPage == 5)
            Say("Not Use Turbo Button Key (1P) (TOV KEY L Mode)");
        else
            PageAction(PAGE_A, false);
    } else if (Held(pad, BUTTON_B | BUTTON_R))
        PageAction(PAGE_B, false);
    else if (Held(pad, BUTTON_Y | BUTTON_R))
        PageAction(PAGE_Y, false);
    else if (Held(pad, BUTTON_X | BUTTON_L))
        SelectGameSpeedCommand(true);
    else if (Held(pad, BUTTON_A | BUTTON_L) || Held(pad, BUTTON_Y | BUTTON_L))
        ChangeGameSpeedCommand(true);
    else if (Held(pad, BUTTON_B | BUTTON_L))
        SelectGameSpeedCommand(false);
    else if (Held(pad, BUTTON_L))
        FlipFunctionLock();
    else if (Held(pad, BUTTON_R))
        CycleHotKeyPage(false);
    else if (pad & (BUTTON_START | BUTTON_SELECT))
        NextHelpOverlay();
    else
        CycleHotKeyPage(true);
}

// Tests single buttons, and the first match wins: a direction beats L and R, and up beats down.
// With none of the six held it flips the lock, which is the key press the lock message asks for.
void TovKeyR()
{
    const uint32 pad = GetPadState(0);
    if (pad & BUTTON_UP)
        SelectGameSpeedCommand(true);
    else if (pad & BUTTON_DOWN)
        SelectGameSpeedCommand(false);
    else if (pad & BUTTON_LEFT)
        Settings.ShowFPS = !Settings.ShowFPS;
    else if (pad & BUTTON_RIGHT)
        NextHelpOverlay();
    else if (pad & BUTTON_L)
        OpenDatabaseWindow(GuiState.MainWindow);
    else if (pad & BUTTON_R)
        OpenSettingsDialog(GuiState.MainWindow);
    else
        FlipFunctionLock();
}

}  // namespace

void RunHotKeyCommand(uint32 function)
{
    const uint32 code = function & 0xFFFF;
    // Game speed, page and combination keys may work while the window is inactive. Code 24 then
    // still runs unless InactivateWork_DisableExkey is set, while code 9 is dropped in either
    // case.
    const bool background = code == 4 || code == 5 || (code >= 22 && code <= 27);
    if (!GuiState.WindowActive && !(background && !FrontSettings.InactivateWork_DisableExkey))
        return;
    const bool none = NoMovie();
    const bool scope = ControllerState.Type == CONTROLLER_SUPERSCOPE;
    switch (code) {
    case 0:
    case 1:
        // Codes 0 and 1 save to slots 1 and 2, and do nothing while a movie is active.
        if (none)
            FreezeSlotCommand(SLOT_SAVE, (int)code + 1);
        return;
    case 2:
    case 3:
        // Codes 2 and 3 load slots 1 and 2, hence the minus one. An empty slot is turned away
        // here, before the command is called.
        if (none && !GuiState.Idle && SlotSnapshotExists((int)code - 1))
            FreezeSlotCommand(SLOT_LOAD, (int)code - 1);
        return;
    case 4: ChangeGameSpeedCommand(true); return;
    // PollHotKeys posts this code on the press and once more on the release, so holding the key
    // makes this call twice.
    case 5: ChangeGameSpeedCommand(false); return;
    case 6: ResetGame(0); return;
    case 7: ResetGame(1); return;
    case 8: SpcDumpCommand(); return;
    case 9: TakeScreenshot(); return;
    // The page 1 actions, reachable here whatever page is selected.
    case 10: CodeAndBroadcastKey(PAGE_X); return;
    case 11: CodeAndBroadcastKey(PAGE_A); return;
    case 12: CodeAndBroadcastKey(PAGE_B); return;
    case 13: CodeAndBroadcastKey(PAGE_Y); return;
    case 14: SelectGameSpeedCommand(true); return;
    case 15: SelectGameSpeedCommand(false); return;
    // The same command pairs as page 3, but without the lock test.
    case 16: MovieCommand(none ? 0 : 2); return;
    case 17: MovieCommand(none ? 1 : 2); return;
    case 18: MovieCommand(none ? 3 : 4); return;
    case 19: MovieCommand(none ? 7 : 5); return;
    case 20:
        // With the Super Scope selected, codes 20 and 21 work its switches in place of the turbo
        // buttons. Turbo flips on each press, while Pause is just set to 1.
        if (scope)
            ScopeSwitches.Turbo = !ScopeSwitches.Turbo;
        else
            ToggleTurboButton(0);
        return;
    case 21:
        if (scope)
            ScopeSwitches.Pause = 1;
        else
            ToggleTurboButton(1);
        return;
    // The single page keys respect the function lock, unlike the same actions reached through
    // TovKeyL.
    case 22: PageAction(PAGE_X, true); return;
    case 23: PageAction(PAGE_A, true); return;
    case 24: PageAction(PAGE_B, true); return;
    case 25: PageAction(PAGE_Y, true); return;
    case 26: TovKeyL(); return;
    case 27: TovKeyR(); return;
    default: return;
    }
}

// The argument matters to the two freeze commands alone, where it is passed on as the slot number.
void RunKeyboardCommand(int command, int argument)
{
    HWND window = GuiState.MainWindow;
    switch (command) {
    case KEY_TURBO_SKIP_UP: ChangeTurboSkipCommand(true); return;
    case KEY_TURBO_SKIP_DOWN: ChangeTurboSkipCommand(false); return;
    case KEY_VOLUME_UP: ChangeVolumeCommand(true); return;
    case KEY_VOLUME_DOWN: ChangeVolumeCommand(false); return;
    case KEY_CHEATS: ToggleCheatsCommand(); return;
    case KEY_MUTE: ToggleMuteCommand(); return;
    case KEY_OPEN_ROM: OpenRomCommand(window, OPEN_ROM_KEY); return;
    case KEY_UI_LANGUAGE: ToggleUiLanguage(window); return;
    case KEY_ZST_LOAD: ZstStateCommand(); return;
    case KEY_FREEZE_SAVE: FreezeSlotCommand(SLOT_SAVE, argument); return;
    case KEY_FREEZE_LOAD: FreezeSlotCommand(SLOT_LOAD, argument); return;
    default: return;
    }
}

void ToggleUiLanguage(HWND window)
{
    if (!FrontOptions.JapaneseSystem)
        return;
    // Emulation stays suspended and DisplayChangeActive stays set for the whole menu swap. Both
    // are undone at the end, so an early return added in between would leave them on.
    SuspendEmulation(1);
    SuspendState.DisplayChangeActive = 1;
    GuiState.UiLanguage = GuiState.UiLanguage == 1 ? 0 : 1;
    UpdateWindowTitle();
    // Noted before the swap, since it decides both the detaching and the attaching again.
    const bool attached = GuiState.MenuAttached && DisplayState.Windowed;
    HMENU old = GuiState.MainMenu;
    // The window must let go of the menu before it is destroyed, or it would keep a dead handle.
    if (attached)
        SetMenu(window, nullptr);
    // The run-time popups live inside the old menu and go with it.
    for (HMENU &popup : GuiState.PopupMenus)
        popup = nullptr;
    DestroyMenu(old);
    const bool japanese = GuiState.UiLanguage == 1;
    GuiState.MainMenu = LoadMenuA(GuiState.Instance, MAKEINTRESOURCEA(FrontEndMessages[japanese ? 1 : 0].MenuId));
    // The language entry is not taken from the menu resource, so each newly loaded menu needs it
    // inserted again, at position 6 of the fourth submenu.
    InsertMenuA(GetSubMenu(GuiState.MainMenu, 3), 6, MF_BYPOSITION | MF_STRING, 101,
                japanese ? "日本語 UI(&U)\tCtrl+U" : "English &UI\tCtrl+U");
    if (attached) {
        SetMenu(window, GuiState.MainMenu);
        DrawMenuBar(window);
    }
    GuiState.MenuAttached = attached || GuiState.MenuAttached;
    // The menu is fresh from the resource, so its check marks and greyed entries must be set
    // again.
    UpdateMainMenuState();
    SuspendState.DisplayChangeActive = 0;
    SuspendEmulation(0);
}

void InstallHotKeyActions()
{
    HotKeyCommandHook = RunHotKeyCommand;
    KeyboardCommandHook = RunKeyboardCommand;
}
