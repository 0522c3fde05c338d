// The SNES Emulation page of the settings sheet. Several of its options are
// kept twice, as the user's setting and as the value in force for the
// running game (which per-game fixes may have changed); the apply changes
// the value in force only where it still follows the setting.
#include "emulation_page.h"

#include "apu.h"
#include "controls.h"
#include "desktop.h"
#include "settings.h"

#include <cstdio>
#include <cstring>
#include <utility>

// Moves the emulation options between the live settings and the dialog by way of a working copy.
// CopyEmulationPageValues takes the copy, FillEmulationPage shows it, and clicks and list choices
// change it as they happen. The four numeric edits are different: their text is read only when
// ApplyEmulationPage runs, which then writes everything to the live records. Several apply steps
// compare the old live setting with the value in force, so the setting has to be overwritten last.
// The edits are subclassed while the page is active, and the original procedures go back when it
// loses activation, is cancelled or is destroyed.
EmulationPageValues EmulationPage;

namespace {

// Null once the page is destroyed; the fill then does nothing and the apply takes the numbers from
// the working copy.
HWND PageWindow() { return SettingsSheetState.PageWindows[PAGE_EMULATION]; }

// The check boxes and the flag each one shows; three show the flag's
// opposite.
struct FlagBox {
    int Id;
    // Points into a working copy, not into the live settings, so a click takes effect in the
    // emulator only through the apply.
    uint8 *Flag;
    // With DisableHDMA at 0 the box is checked; clearing it gives checked = false, and false !=
    // true stores 1.
    bool Inverted;
};
constexpr FlagBox FlagBoxes[] = {
    {IDC_SOUND_EMULATION, &EmulationPage.APUEnabled, false},
    {IDC_INTERPOLATED_SOUND, &EmulationPage.InterpolatedSound, false},
    {IDC_REVERSE_STEREO, &EmulationPage.ReverseStereo, false},
    {IDC_SOUND_SYNC, &EmulationPage.SoundSync, false},
    {IDC_MASTER_VOLUME, &EmulationPage.DisableMasterVolume, true},
    {IDC_ENVELOPE_READING, &EmulationPage.SoundEnvelopeHeightReading, false},
    {IDC_SPEED_HACK, &EmulationPage.Shutdown, false},
    {IDC_CUSTOM_GFX, &SharedCopies.GFXengine2, false},
    {IDC_GRAPHIC_WINDOWS, &EmulationPage.DisableGraphicWindows, true},
    {IDC_TRANSPARENCY, &SharedCopies.Transparency, false},
    {IDC_ALT_SPRITES, &EmulationPage.OBJengine2, false},
    {IDC_HDMA, &EmulationPage.DisableHDMA, true},
    {IDC_MODE7_INTERPOLATE, &EmulationPage.Mode7Interpolate, false},
    {IDC_VSYNC, &EmulationPage.WaitForVsync, false},
    {IDC_MOUSE, &EmulationPage.SnesMouse, false},
    {IDC_SUPER_SCOPE, &EmulationPage.SnesSuperScope, false},
    {IDC_MULTIPLAYER5, &EmulationPage.SnesMultiPlayer5, false},
    {IDC_JUSTIFIER, &EmulationPage.SnesJustifier, false},
};

// The numeric edits, their text limits, and their procedures before the
// page's digit filter.
constexpr int NumberEdits[4] = {IDC_CYCLES, IDC_PAL_TIMING, IDC_NTSC_TIMING, IDC_AUTO_SAVE};
// In the order of NumberEdits, as digits the user may type: 3 allow up to 999, so the range checks
// in the apply are still needed for the cycles percentage.
constexpr int NumberEditLimits[4] = {3, 3, 3, 6};
HWND EditWindows[4];
// A non-null entry also means that this edit is subclassed now; Activate and RestoreEmulationEdits
// both rely on that.
WNDPROC EditProcs[4];

constexpr const char *SkipMethods[4] = {"Method 0", "Method 1", "Method 2", "Method 3"};
constexpr const char *ReadRates[2][4] = {
    {"1 frame", "2 frame", "4 frame", "8 frame"},
    {"1 フレーム", "2 フレーム", "4 フレーム", "8 フレーム"},
};
// Each value is one less than the frame count shown in the same place of ReadRates: "4 frame" is
// entry 2 and is stored as 3.
constexpr int32 ReadRateValues[4] = {0, 1, 3, 7};
constexpr const char *FrameSkips[2][11] = {
    {"Auto FrameSkip", "0 FrameSkip", "1 FrameSkip", "2 FrameSkip", "3 FrameSkip", "4 FrameSkip", "5 FrameSkip",
     "6 FrameSkip", "7 FrameSkip", "8 FrameSkip", "9 FrameSkip"},
    {"自動フレームスキップ", "0 フレームスキップ", "1 フレームスキップ", "2 フレームスキップ", "3 フレームスキップ",
     "4 フレームスキップ", "5 フレームスキップ", "6 フレームスキップ", "7 フレームスキップ", "8 フレームスキップ",
     "9 フレームスキップ"},
};
constexpr const char *MaxSkips[11] = {"Max 0", "Max 1", "Max 2", "Max 3", "Max 4", "Max 5",
                                      "Max 6", "Max 7", "Max 8", "Max 9", "Max 10"};
// Stored for entry 0 of FrameSkips. The other entries are stored as their index, one more than the
// number shown: "3 FrameSkip" is entry 4 and is stored as 4.
constexpr int32 AUTO_SKIP = 200;

// The device codes 0-5 as the list names them.
constexpr const char *DeviceNames[2][6] = {
    {"MultiPlayer5", "Joypad", "Mouse #1", "Mouse #0", "Super scope", "Justifier"},
    {"マルチプレイヤー5", "ジョイパッド", "マウス #1", "マウス #0", "スーパースコープ", "Justifier"},
};

// Any nonzero interface language counts as 1, so the result can index the two-row text tables.
int Language() { return GuiState.UiLanguage ? 1 : 0; }
bool GameLoaded() { return !GuiState.Idle; }

bool DevicePresent(int32 code) {
    // Asks the working options, so the device list follows the boxes before anything is applied.
    // The joypad is present whatever the boxes say, which gives the list at least one entry.
    const EmulationPageValues &w = EmulationPage;
    switch (code) {
    case 0: return w.SnesMultiPlayer5 != 0;
    case 1: return true;
    case 2: case 3: return w.SnesMouse != 0;
    case 4: return w.SnesSuperScope != 0;
    case 5: return w.SnesJustifier != 0;
    default: return false;
    }
}

// The device code of list entry i: the present devices in code order.
int32 DeviceOfEntry(int entry) {
    // The entry is counted down only at present devices, because && skips the decrement for the
    // others. With the mouse alone enabled the list is Joypad, Mouse #1, Mouse #0, and entry 2
    // passes codes 1 and 2 to return 3.
    for (int32 code = 0; code < 6; code++)
        if (DevicePresent(code) && entry-- == 0)
            return code;
    // An entry past the end of the list becomes the joypad.
    return 1;
}

void FillList(HWND page, int id, const char *const *texts, int count) {
    // Emptying the list first keeps a second fill from doubling the entries. It also drops the
    // selection, so a Select has to follow.
    SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; i++)
        SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, (LPARAM)texts[i]);
}

void Select(HWND page, int id, int index) { SendDlgItemMessageA(page, id, CB_SETCURSEL, (WPARAM)index, 0); }
void Enable(HWND page, int id, bool enable) { EnableWindow(GetDlgItem(page, id), enable ? TRUE : FALSE); }

// The edits tell of every new text; the page's own writes (filling, the
// value kept by an apply) are no change by the user.
bool WritingNumber;

void SetNumber(HWND page, int id, long long value) {
    char text[24];
    snprintf(text, sizeof text, "%lld", value);
    // The edit sends EN_CHANGE while SetDlgItemTextA is still running, so holding the flag around
    // this one call is enough.
    WritingNumber = true;
    SetDlgItemTextA(page, id, text);
    WritingNumber = false;
}

int ReadRateEntry(int32 rate) {
    for (int i = 0; i < 4; i++)
        if (ReadRateValues[i] == rate)
            return i;
    // A rate outside the table is shown as "4 frame"; the working value itself stays as it was.
    return 2;
}

bool ListsAsLive() {
    const EmulationPageValues &w = EmulationPage;
    // Covers just the five values chosen from lists. Picking the entry that is already in force
    // therefore does not mark the sheet as changed.
    return w.SoundSkipMethod == Settings.SoundSkipMethod &&
           (uint32)w.DefaultPlugedInputDevice == Settings.DefaultPlugedInputDevice &&
           w.JoyReadRate == FrontOptions.JoyReadRate && w.SkipFrames == FrontSettings.SkipFrames &&
           w.AutoMaxSkipFrames == FrontSettings.AutoMaxSkipFrames;
}

void ListChosen(HWND page, int id) {
    EmulationPageValues &w = EmulationPage;
    const int i = (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected.
    if (i < 0)
        return;
    switch (id) {
    case IDC_SOUND_SKIP_METHOD: w.SoundSkipMethod = (uint8)(i & 3); break;
    case IDC_PLUGGED_DEVICE: w.DefaultPlugedInputDevice = DeviceOfEntry(i); break;
    case IDC_JOY_READ_RATE: w.JoyReadRate = ReadRateValues[i & 3]; break;
    case IDC_FRAME_SKIP:
        w.SkipFrames = i >= 1 && i <= 10 ? i : AUTO_SKIP;
        // The maximum only has meaning for automatic skipping, so its list is usable only then.
        Enable(page, IDC_MAX_FRAME_SKIP, w.SkipFrames == AUTO_SKIP);
        break;
    case IDC_MAX_FRAME_SKIP: w.AutoMaxSkipFrames = i <= 10 ? i : 10; break;
    default: return;
    }
    if (!ListsAsLive())
        MarkSheetChanged(page);
}

void BoxClicked(HWND page, const FlagBox &box) {
    const bool checked = IsDlgButtonChecked(page, box.Id) == BST_CHECKED;
    *box.Flag = checked != box.Inverted;
    // The skip method can be chosen only while sound emulation is off; FillEmulationPage keeps the
    // same rule.
    if (box.Id == IDC_SOUND_EMULATION)
        Enable(page, IDC_SOUND_SKIP_METHOD, !checked);
    // The four device options decide which entries the device list has, so it is rebuilt. The
    // range test needs their control ids to stay consecutive, with no other box between IDC_MOUSE
    // and IDC_JUSTIFIER.
    if (box.Id >= IDC_MOUSE && box.Id <= IDC_JUSTIFIER)
        FillPlugedDeviceList(page);
    MarkSheetChanged(page);
}

void InitPage(HWND page) {
    SettingsSheetState.PageWindows[PAGE_EMULATION] = page;
    const int language = Language();
    FillList(page, IDC_SOUND_SKIP_METHOD, SkipMethods, 4);
    FillList(page, IDC_JOY_READ_RATE, ReadRates[language], 4);
    FillList(page, IDC_FRAME_SKIP, FrameSkips[language], 11);
    FillList(page, IDC_MAX_FRAME_SKIP, MaxSkips, 11);
    // The handles are only remembered here; Activate installs the digit filter. The lists above
    // must be filled before FillEmulationPage can select in them.
    for (int i = 0; i < 4; i++)
        EditWindows[i] = GetDlgItem(page, NumberEdits[i]);
    FillEmulationPage(page);
}

void Activate() {
    // An edit already subclassed is skipped. Installing twice would store EmulationEditProc as its
    // own predecessor, and CallWindowProcA would then call it without end.
    for (int i = 0; i < 4; i++)
        if (EditWindows[i] && !EditProcs[i])
            EditProcs[i] = (WNDPROC)SetWindowLongPtrA(EditWindows[i], GWLP_WNDPROC, (LONG_PTR)EmulationEditProc);
}

// Sound emulation switched with a game running: switching on waits for the
// next reset; switching off stops the sound CPU at once, once the user
// agrees.
void ApplySoundEmulation(HWND page) {
    EmulationPageValues &w = EmulationPage;
    if (w.APUEnabled == Settings.APUEnabled)
        return;
    if (!GameLoaded()) {
        // With no game running there is nothing to interrupt, so the setting and the sound CPU's
        // own switch change together.
        Settings.APUEnabled = Settings.SoundCpuEnabled = w.APUEnabled;
        return;
    }
    const bool japanese = Language() != 0;
    if (w.APUEnabled) {
        MessageBoxA(page,
                    japanese ? "サウンドエミュレーションが有効に設定変更されました\nリセット後に状態に反映されます"
                             : "Sound emulation setting chenged to enabled\nsound will generate after Reset.",
                    "Tamrikov - Enabled sound emulation", MB_ICONINFORMATION);
        // SoundCpuEnabled is left alone, so the running game goes on without the sound CPU.
        Settings.APUEnabled = 1;
        return;
    }
    const int answer = MessageBoxA(
        page,
        japanese ? "サウンドエミュレーションが無効に設定変更されました\n改めて有効にする場合はリセット後に状態に反映になります、無効にしますか？"
                 : "Sound emulation setting chenged to disabled\nsound will generate after Reset in case the setting "
                   "will be enabled again, would you continue?",
        "Tamrikov - Disabled sound emulation", MB_ICONQUESTION | MB_OKCANCEL);
    if (answer == IDOK) {
        Settings.APUEnabled = Settings.SoundCpuEnabled = 0;
        SoundCpuState.Executing = 0;
        ResetSoundUnit();
    } else {
        // The user declined: the working value and the box return to on, and the live settings
        // have not been touched.
        w.APUEnabled = 1;
        if (page)
            CheckDlgButton(page, IDC_SOUND_EMULATION, BST_CHECKED);
    }
}

// The channels change sides at once: the mixer takes the voices' sides from
// the setting, the master and echo volumes from their output pairs.
void ApplyReverseStereo() {
    // The swap must happen once per change of the setting; a second one would put the sides back.
    if (EmulationPage.ReverseStereo == Settings.ReverseStereo)
        return;
    // The swapped pairs and the setting change under one lock, so other holders of the lock see
    // both or neither.
    SoundStateLock();
    SoundDspStateRecord &d = SoundDspState;
    std::swap(d.MasterVolumeOut[0], d.MasterVolumeOut[1]);
    std::swap(d.EchoVolumeOut[0], d.EchoVolumeOut[1]);
    Settings.ReverseStereo = EmulationPage.ReverseStereo;
    SoundStateUnlock();
}

// A device is allowed for the running game from its option unless a
// per-game fix took it away while the option was on.
void ApplyDevice(uint8 &allowed, uint8 option, uint8 working) {
    // Option is the old live setting, working the new one. Option 1 with allowed 0 means a fix
    // took the device away, and it stays 0 even if working is 1. Option 0 with allowed 0 is just a
    // device switched off, so working 1 turns it on.
    if (allowed || !option)
        allowed = working;
}

void ApplyDevices() {
    const EmulationPageValues &w = EmulationPage;
    SettingsRecord &s = Settings;
    // Without a change the controller type is left alone, so an apply for some other option does
    // not undo a controller switched during the game.
    const bool changed = (uint32)w.DefaultPlugedInputDevice != s.DefaultPlugedInputDevice ||
                         w.SnesMultiPlayer5 != s.SnesMultiPlayer5 || w.SnesMouse != s.SnesMouse ||
                         w.SnesJustifier != s.SnesJustifier || w.SnesSuperScope != s.SnesSuperScope;
    if (GameLoaded() && changed) {
        ApplyDevice(s.MultiPlayer5Allowed, s.SnesMultiPlayer5, w.SnesMultiPlayer5);
        ApplyDevice(s.MouseAllowed, s.SnesMouse, w.SnesMouse);
        ApplyDevice(s.SuperScopeAllowed, s.SnesSuperScope, w.SnesSuperScope);
        ApplyDevice(s.JustifierAllowed, s.SnesJustifier, w.SnesJustifier);
        // One step from the device before the chosen one lands on it, or on
        // the next one the game has.
        ControllerState.Type = w.DefaultPlugedInputDevice == 0 ? CONTROLLER_JUSTIFIER : w.DefaultPlugedInputDevice - 1;
        NextControllerType();
    }
    // Written after the ApplyDevice calls, which need the old options to recognise a per-game fix.
    s.DefaultPlugedInputDevice = (uint32)w.DefaultPlugedInputDevice;
    s.SnesMultiPlayer5 = w.SnesMultiPlayer5;
    s.SnesMouse = w.SnesMouse;
    s.SnesSuperScope = w.SnesSuperScope;
    s.SnesJustifier = w.SnesJustifier;
}

// The scan-line length in force follows the percentage unless a per-game
// value replaced it.
void ApplyCycles(HWND page) {
    EmulationPageValues &w = EmulationPage;
    // Without a page there is no text to read, so the working value goes through the same range
    // check.
    const uint32 v = page ? ReadPageNumber(page, IDC_CYCLES) : (uint32)w.CyclesPercentage;
    if (v >= 1 && v <= 199) {
        w.CyclesPercentage = (int32)v;
        // The line length follows the setting if it equals what the old percentage gives, so this
        // test must come before CyclesPercentage is overwritten below. At 100 percent that is
        // 1368; any other length in force is kept.
        if (GameLoaded() && Settings.CyclesPerLine == Settings.CyclesPercentage * 1368 / 100) {
            // Integer division rounds down: 90 percent gives 90 * 1368 / 100 = 1231, and the
            // blanking start becomes 1231 * 256 / 342 = 921. At 100 percent they are 1368 and
            // 1024.
            Settings.CyclesPerLine = (int32)v * 1368 / 100;
            Settings.HBlankStart = Settings.CyclesPerLine * 256 / 342;
        }
        Settings.CyclesPercentage = (int32)v;
    } else {
        // Out of range, or an empty field, which reads as 0: the last applied percentage returns
        // and is shown again.
        w.CyclesPercentage = Settings.CyclesPercentage;
    }
    if (page)
        SetNumber(page, IDC_CYCLES, w.CyclesPercentage);
}

// A frame time; the game's own frame time follows it while it is the one
// of the game's video system and was not changed for the game.
void ApplyFrameTime(HWND page, int id, uint32 &working, uint32 &live, bool gamesSystem) {
    const uint32 v = page ? ReadPageNumber(page, id) : working;
    if (v >= 1 && v <= 999) {
        working = v;
        // Compares with the old live time, so it has to run before live is replaced. If live is 20
        // and the game runs at 20, entering 25 moves both; a game given 18 keeps 18. The edit for
        // the other video system changes only its setting.
        if (GameLoaded() && gamesSystem && Settings.FrameTimeMs == live) {
            Settings.FrameTimeMs = v;
            UpdateFramePeriod();
        }
        live = v;
    } else {
        working = live;
    }
    if (page)
        SetNumber(page, id, working);
}

}  // namespace

uint32 ReadPageNumber(HWND page, int id) {
    char text[256] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    uint32 value = 0;
    // Reads the leading digits: "12a" gives 12 and an empty field 0. Once the value exceeds
    // 100000000, a further digit makes it 1000000000 instead of multiplying, so it cannot wrap
    // round to a small number and is above each limit the apply checks.
    for (const char *p = text; *p >= '0' && *p <= '9'; p++)
        value = value > 100000000u ? 1000000000u : value * 10 + (uint32)(*p - '0');
    return value;
}

bool NumberEditKeeps(UINT message, WPARAM character) {
    // Only typed characters are filtered, and 8 is the backspace. Text arriving by WM_PASTE
    // passes, which is why ReadPageNumber has to cope with other characters.
    return message != WM_CHAR || (character >= '0' && character <= '9') || character == 8;
}

// At the sheet's opening: the edits of an earlier opening are gone. The
// sheet takes the two shared copies itself.
void CopyEmulationPageValues() {
    for (int i = 0; i < 4; i++)
        EditWindows[i] = nullptr, EditProcs[i] = nullptr;
    EmulationPageValues &w = EmulationPage;
    w.Mode7Interpolate = Settings.Mode7Interpolate;
    w.OBJengine2 = PortOptions.OBJengine2;
    w.DisableGraphicWindows = Settings.DisableGraphicWindows;
    w.DisableHDMA = Settings.DisableHDMA;
    w.WaitForVsync = DisplayState.WaitForVsync;
    w.InterpolatedSound = Settings.InterpolatedSound;
    w.APUEnabled = Settings.APUEnabled;
    // No entry of FlagBoxes points at this value. It is carried along so that the apply has
    // something to write back, and the defaults clear it.
    w.DisableEcho = Settings.EchoOff;
    w.ReverseStereo = Settings.ReverseStereo;
    w.SoundSync = Settings.SoundSync;
    w.DisableMasterVolume = Settings.DisableMasterVolume;
    w.SoundEnvelopeHeightReading = Settings.SoundEnvelopeHeightReading;
    w.SoundSkipMethod = Settings.SoundSkipMethod;
    // Taken from the setting, not from IdleLoopSkipEnabled, which a per-game fix may have switched
    // off.
    w.Shutdown = Settings.IdleLoopSkipSetting;
    w.DefaultPlugedInputDevice = (int32)Settings.DefaultPlugedInputDevice;
    w.SnesMultiPlayer5 = Settings.SnesMultiPlayer5;
    w.SnesMouse = Settings.SnesMouse;
    w.SnesSuperScope = Settings.SnesSuperScope;
    w.SnesJustifier = Settings.SnesJustifier;
    w.JoyReadRate = FrontOptions.JoyReadRate;
    w.SkipFrames = FrontSettings.SkipFrames;
    w.AutoMaxSkipFrames = FrontSettings.AutoMaxSkipFrames;
    w.CyclesPercentage = Settings.CyclesPercentage;
    w.PALtiming = Settings.PALtiming;
    w.NTSCtiming = Settings.NTSCtiming;
    w.AutoSaveDelay = Settings.AutoSaveDelay;
}

void FillPlugedDeviceList(HWND page) {
    EmulationPageValues &w = EmulationPage;
    const int language = Language();
    SendDlgItemMessageA(page, IDC_PLUGGED_DEVICE, CB_RESETCONTENT, 0, 0);
    int selected = -1, joypad = 0, entries = 0;
    for (int32 code = 0; code < 6; code++) {
        if (!DevicePresent(code))
            continue;
        SendDlgItemMessageA(page, IDC_PLUGGED_DEVICE, CB_ADDSTRING, 0, (LPARAM)DeviceNames[language][code]);
        // The joypad's place depends on the device before it: entry 1 with MultiPlayer5 present,
        // entry 0 without.
        if (code == 1)
            joypad = entries;
        if (code == w.DefaultPlugedInputDevice)
            selected = entries;
        entries++;
    }
    // Also reached when the stored code is outside 0 to 5, since no entry matches it then.
    if (selected < 0) {
        // The chosen device is gone: the joypad, at once and for the game too.
        selected = joypad;
        w.DefaultPlugedInputDevice = 1;
        Settings.DefaultPlugedInputDevice = 1;
        if (GameLoaded())
            ControllerState.Type = CONTROLLER_JOYPADS;
    }
    Select(page, IDC_PLUGGED_DEVICE, selected);
}

void FillEmulationPage(HWND page) {
    if (!page)
        return;
    EmulationPageValues &w = EmulationPage;
    // The flag is reduced to true or false before the comparison, so any nonzero value counts as
    // set.
    for (const FlagBox &box : FlagBoxes)
        CheckDlgButton(page, box.Id, ((*box.Flag != 0) != box.Inverted) ? BST_CHECKED : BST_UNCHECKED);
    Select(page, IDC_SOUND_SKIP_METHOD, w.SoundSkipMethod);
    Enable(page, IDC_SOUND_SKIP_METHOD, w.APUEnabled == 0);
    // The speed hack can be switched only while no game is loaded.
    Enable(page, IDC_SPEED_HACK, !GameLoaded());
    FillPlugedDeviceList(page);
    Select(page, IDC_JOY_READ_RATE, ReadRateEntry(w.JoyReadRate));
    if (w.SkipFrames >= 1 && w.SkipFrames <= 10) {
        Select(page, IDC_FRAME_SKIP, w.SkipFrames);
    } else {
        Select(page, IDC_FRAME_SKIP, 0);
        w.SkipFrames = FrontSettings.SkipFrames = AUTO_SKIP;
    }
    // A maximum outside 0 to 10 is shown as 10, without changing the working value.
    Select(page, IDC_MAX_FRAME_SKIP, w.AutoMaxSkipFrames >= 0 && w.AutoMaxSkipFrames <= 10 ? w.AutoMaxSkipFrames : 10);
    Enable(page, IDC_MAX_FRAME_SKIP, w.SkipFrames == AUTO_SKIP);
    for (int i = 0; i < 4; i++)
        SendDlgItemMessageA(page, NumberEdits[i], EM_LIMITTEXT, (WPARAM)NumberEditLimits[i], 0);
    // The live percentage is mended too, because ApplyCycles falls back on it when the field holds
    // no usable number.
    if (w.CyclesPercentage < 1 || w.CyclesPercentage > 199)
        w.CyclesPercentage = Settings.CyclesPercentage = 100;
    SetNumber(page, IDC_CYCLES, w.CyclesPercentage);
    SetNumber(page, IDC_PAL_TIMING, w.PALtiming);
    SetNumber(page, IDC_NTSC_TIMING, w.NTSCtiming);
    SetNumber(page, IDC_AUTO_SAVE, w.AutoSaveDelay);
}

void ApplyEmulationPage() {
    EmulationPageValues &w = EmulationPage;
    HWND page = PageWindow();
    Settings.Mode7Interpolate = w.Mode7Interpolate;
    PortOptions.OBJengine2 = w.OBJengine2;
    Settings.DisableGraphicWindows = w.DisableGraphicWindows;
    Settings.DisableHDMA = w.DisableHDMA;
    PortOptions.GFXengine2 = SharedCopies.GFXengine2;
    DisplayState.WaitForVsync = w.WaitForVsync;
    Settings.InterpolatedSound = w.InterpolatedSound;
    FrontSettings.AutoMaxSkipFrames = w.AutoMaxSkipFrames;
    GuiSettings.Transparency = Settings.Transparency = SharedCopies.Transparency;
    ApplySoundEmulation(page);
    Settings.EchoOff = w.DisableEcho;
    ApplyReverseStereo();
    Settings.SoundSync = w.SoundSync;
    Settings.DisableMasterVolume = w.DisableMasterVolume;
    Settings.SoundEnvelopeHeightReading = w.SoundEnvelopeHeightReading;
    // The skip in force follows the setting unless a per-game fix has it
    // off while the setting is on.
    if (GameLoaded() && (Settings.IdleLoopSkipEnabled || !Settings.IdleLoopSkipSetting))
        Settings.IdleLoopSkipEnabled = w.Shutdown;
    // Must stay below the test above, which reads the old setting to tell a per-game fix from an
    // option that was simply off.
    Settings.IdleLoopSkipSetting = w.Shutdown;
    Settings.SoundSkipMethod = w.SoundSkipMethod;
    ApplyDevices();
    FrontOptions.JoyReadRate = w.JoyReadRate;
    FrontSettings.SkipFrames = w.SkipFrames;
    ApplyCycles(page);
    // The two calls pass opposite conditions, so at most one of them can change the running game's
    // frame time.
    ApplyFrameTime(page, IDC_PAL_TIMING, w.PALtiming, Settings.PALtiming, Settings.IsPal != 0);
    ApplyFrameTime(page, IDC_NTSC_TIMING, w.NTSCtiming, Settings.NTSCtiming, Settings.IsPal == 0);
    // Zero is accepted here, unlike in the other three fields, so emptying the field sets the
    // delay to 0.
    const uint32 delay = page ? ReadPageNumber(page, IDC_AUTO_SAVE) : w.AutoSaveDelay;
    if (delay <= 9999999)
        w.AutoSaveDelay = Settings.AutoSaveDelay = delay;
    else
        w.AutoSaveDelay = Settings.AutoSaveDelay;
    if (page)
        SetNumber(page, IDC_AUTO_SAVE, w.AutoSaveDelay);
}

void DefaultEmulationPage() {
    EmulationPageValues &w = EmulationPage;
    // Clears every value first, so what is not named below defaults to 0. For the three inverted
    // flags that means a checked box.
    w = EmulationPageValues{};
    SharedCopies.Transparency = SharedCopies.GFXengine2 = 1;
    w.InterpolatedSound = w.APUEnabled = w.SoundSync = 1;
    w.SoundEnvelopeHeightReading = w.Shutdown = 1;
    w.DefaultPlugedInputDevice = 1;
    w.SnesMultiPlayer5 = w.SnesMouse = w.SnesSuperScope = w.SnesJustifier = 1;
    w.SkipFrames = AUTO_SKIP;
    w.AutoMaxSkipFrames = 10;
    w.CyclesPercentage = 100;
    w.PALtiming = 20;
    w.NTSCtiming = 16;
    FillEmulationPage(PageWindow());
}

LRESULT CALLBACK EmulationEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // A refused character ends here and never reaches the edit, so its text does not change and no
    // EN_CHANGE follows.
    if (!NumberEditKeeps(message, wParam))
        return 0;
    // One procedure serves all four edits, so the window handle finds the original procedure to
    // continue with.
    for (int i = 0; i < 4; i++)
        if (EditWindows[i] == edit && EditProcs[i])
            return CallWindowProcA(EditProcs[i], edit, message, wParam, lParam);
    return DefWindowProcA(edit, message, wParam, lParam);
}

void RestoreEmulationEdits() {
    for (int i = 0; i < 4; i++) {
        if (EditWindows[i] && EditProcs[i])
            SetWindowLongPtrA(EditWindows[i], GWLP_WNDPROC, (LONG_PTR)EditProcs[i]);
        // Clearing the entry lets Activate install the filter again, and makes a repeated call,
        // such as on destruction after deactivation, do nothing.
        EditProcs[i] = nullptr;
    }
}

INT_PTR CALLBACK EmulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitPage(page);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (code == BN_CLICKED) {
            for (const FlagBox &box : FlagBoxes)
                if (box.Id == id)
                    BoxClicked(page, box);
        } else if (code == CBN_SELENDOK) {
            ListChosen(page, id);
        } else if (code == EN_CHANGE && !WritingNumber) {
            // Only the four numeric fields count, and only the change is noted; the number itself
            // is read at the apply.
            for (int edit : NumberEdits)
                if (edit == id)
                    MarkSheetChanged(page);
        }
        return 0;
    }
    case WM_NOTIFY:
        switch (SettingsPageNotify(page, PAGE_EMULATION, lParam)) {
        case PSN_SETACTIVE:
            Activate();
            break;
        case PSN_KILLACTIVE:
        case PSN_QUERYCANCEL:
            RestoreEmulationEdits();
            break;
        }
        return 0;
    case WM_DESTROY:
        // A parent gets WM_DESTROY before its child windows are destroyed, so the edits still
        // exist and can take their procedures back. The handles are dropped only afterwards.
        RestoreEmulationEdits();
        SettingsSheetState.PageWindows[PAGE_EMULATION] = nullptr;
        for (HWND &edit : EditWindows)
            edit = nullptr;
        return 0;
    }
    return 0;
}
