// The menu commands of the main window and the menu's marks. Simple
// settings commands are rows of a table (toggle a byte, set a field from
// the command's offset in its range); the rest are functions.
#include "desktop.h"

#include "controls.h"
#include "frontend.h"
#include "gfx.h"
#include "movie.h"
#include "codes.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

#include <cstdio>
#include <cstring>

namespace {

bool Japanese() { return GuiState.UiLanguage == 1; }

// A byte setting the menu flips, with what else the change needs.
enum ToggleEffect : uint8 { EFFECT_NONE, EFFECT_DISPLAY };
// Field must point at a one-byte flag that outlives the table; the command writes 0 or 1 through
// it.
struct ToggleRow {
    WORD Id;
    uint8 *Field;
    ToggleEffect Effect;
};
// A row only flips its byte. The check mark comes from a separate call in UpdateMainMenuState, so
// a new row needs a line there too.
const ToggleRow TOGGLES[] = {
    {40715, &FrontSettings.MovieFastTurbo, EFFECT_NONE},
    {40885, &MovieState.StopAviAtPlayEnd, EFFECT_NONE},
    {40886, &FrontSettings.AviReplayThinning, EFFECT_NONE},
    {40920, &ExtraSettings.SkipRomLoadInfo, EFFECT_NONE},
    {40901, &ExtraSettings.BsxMode, EFFECT_NONE},
    {40011, &ExtraSettings.DisableOutputSram, EFFECT_NONE},
    {40012, &ExtraSettings.SkipSramLoad, EFFECT_NONE},
    {40902, &ExtraSettings.BsxSharingSram, EFFECT_NONE},
    {40400, &Settings.Mode7Interpolate, EFFECT_NONE},
    {40600, &GuiSettings.DirectScreenRendering, EFFECT_DISPLAY},
    {40601, &DisplayState.DisableHardwareScale, EFFECT_DISPLAY},
    {40602, &GuiSettings.ForceWindowedDirectDrawClipper, EFFECT_DISPLAY},
    {40603, &GuiState.DoubleBuffering, EFFECT_DISPLAY},
    {40604, &DisplayState.OffScreenVRAM, EFFECT_DISPLAY},
    {40605, &DisplayState.BackBufferVRAM, EFFECT_DISPLAY},
    {40606, &DisplayState.NonLocalVideoMem, EFFECT_DISPLAY},
    {40008, &Settings.ShowFPS, EFFECT_NONE},
    {40086, &FrontSettings.BG_MuteSound, EFFECT_NONE},
    {40618, &FrontSettings.InactivateWork_DisableExkey, EFFECT_NONE},
};

// A range of commands that sets a field to base + (command - first).
enum FieldWidth : uint8 { WIDTH_8, WIDTH_16, WIDTH_32 };
// Field has lost its type, so Width must match the real size of the variable: too wide a store
// would overwrite its neighbours, too narrow a one would leave old bytes behind.
struct RangeRow {
    WORD First, Last;
    void *Field;
    FieldWidth Width;
    int32 Base;
    ToggleEffect Effect;
};
// Base 1 suits fields that count from 1: command 40583 stores 1 + (40583 - 40580) = 4 in
// ScanLinesEffect. UpdateMainMenuState subtracts the same 1 again for the mark, so base and mark
// must change together.
const RangeRow RANGES[] = {
    {40710, 40712, &MovieState.RecordMode, WIDTH_8, 0, EFFECT_NONE},
    {40720, 40722, &MovieState.ResetStart, WIDTH_8, 0, EFFECT_NONE},
    {40590, 40596, &FrontOptions.SoftRenderColor, WIDTH_16, 1, EFFECT_DISPLAY},
    {40580, 40586, &FrontOptions.ScanLinesEffect, WIDTH_16, 1, EFFECT_DISPLAY},
    {40560, 40564, &FrontOptions.SoftEffect, WIDTH_16, 1, EFFECT_DISPLAY},
    {40013, 40017, &PortOptions.VolumeLevel, WIDTH_16, 1, EFFECT_NONE},
    {40620, 40626, &FrontOptions.CpuSleep, WIDTH_32, 0, EFFECT_NONE},
};

void StoreRange(const RangeRow &row, int32 value)
{
    switch (row.Width) {
    case WIDTH_8: *static_cast<uint8 *>(row.Field) = (uint8)value; break;
    case WIDTH_16: *static_cast<int16 *>(row.Field) = (int16)value; break;
    case WIDTH_32: *static_cast<int32 *>(row.Field) = value; break;
    }
}

// Runs after the field is stored, so that the display is made again with the new value.
void RunEffect(ToggleEffect effect)
{
    if (effect == EFFECT_DISPLAY)
        ApplyDisplaySettings();
}

bool NeedsGame() { return !GuiState.Idle; }
// For commands that act on the running picture or its controllers, which a paused game refuses.
bool NeedsPlay() { return !GuiState.Idle && !GuiState.Paused; }
bool MovieRunning() { return MovieActive(); }

// A size row's stretch mode: row 0 keeps the filter as the saved one and
// does not stretch, row 24 fills the area, the others take the row's size.
void TakeSizeRow(int row, int32 *stretch)
{
    ResetOutputRoutines();
    if (row == 0) {
        // Row 0 copies the current filter into the saved one; the other rows leave the saved
        // filter alone and bring it back below.
        GuiSettings.DoubleRenderingModes16 = GuiState.FilterType;
        *stretch = 0;
    } else {
        *stretch = row == 24 ? 1 : 2;
    }
    // For row 0 both values are already equal. The filter has to be settled here, before the
    // output scale is derived from the new state.
    GuiState.FilterType = GuiSettings.DoubleRenderingModes16;
    DeriveOutputScale();
    SelectFullscreenMode();
}

// The window size (40100-40124) and full-screen size (40200-40224) items.
void WindowSizeCommand(HWND window, int row)
{
    // The whole command is dropped in full screen or while paused, before any setting is changed.
    if (!DisplayState.Windowed || GuiState.Paused)
        return;
    TakeSizeRow(row, &GuiState.Stretch);
    SuspendEmulation(1);
    // Set for as long as the window and renderer are being replaced; each way out below has to
    // clear it again.
    SuspendState.DisplayChangeActive = 1;
    FrontOptions.adjustwindow = (int16)row;
    // Row 24 fills the area at the window's present size, so it neither moves the window nor makes
    // the renderer again.
    if (row != 24 && window) {
        RECT rect;
        GetWindowRect(window, &rect);
        // The top-left corner stays where it is and only the size changes. SWP_NOZORDER makes the
        // system ignore the null insert-after handle.
        SetWindowPos(window, nullptr, rect.left, rect.top, FrontOptions.OuterWidths[row], FrontOptions.OuterHeights[row],
                     SWP_NOZORDER);
        FillClientBlack(window);
        // Read back from the system instead of computed, because Windows may limit the size that
        // was asked for.
        GetWindowRect(window, &FrontOptions.WindowRect);
        // The old renderer is released before a new one is made for the changed window; the frame
        // buffer is set up only once that has succeeded.
        FreeRenderer();
        if (!InitRenderer()) {
            FreeRenderer();
            snprintf(WindowTitle, sizeof WindowTitle, "%s", BASE_TITLE);
            SetWindowTextA(window, WindowTitle);
            ReportGraphicModeFailure();
            SuspendState.DisplayChangeActive = 0;
            return;
        }
        InitFrameBuffer();
    }
    if (DisplayState.Windowed)
        FillClientBlack(window);
    else
        RedrawOutput();
    SuspendState.DisplayChangeActive = 0;
    SuspendEmulation(0);
    // Comes after the emulation is released and makes the display again, which also refreshes the
    // menu marks.
    ApplyDisplaySettings();
}

void FullScreenSizeCommand(int row)
{
    // Chosen from the window as well: the command stores the row and stretch for full screen and
    // does not resize the window.
    if (!DisplayState.Windowed || GuiState.Paused)
        return;
    TakeSizeRow(row, &GuiState.FullStretch);
    SuspendEmulation(1);
    FrontOptions.full_adjustwindow = (int16)row;
    SuspendState.DisplayChangeActive = 0;
    SuspendEmulation(0);
    ApplyDisplaySettings();
}

void PauseCommand()
{
    // The two branches mirror each other: pausing suspends first and then sets the flag, resuming
    // clears the flag before it releases the emulation.
    if (!GuiState.Paused) {
        SuspendEmulation(1);
        GuiState.Paused = 1;
        // The paused title is composed here, while the resume branch leaves the title to
        // UpdateWindowTitle.
        snprintf(WindowTitle, sizeof WindowTitle, "%s - Paused", BASE_TITLE);
        UpdateMainMenuState();
        ShowStatusText("Pause on", "Pause オン");
        // The pointer the cursor deadline hid comes back over a paused game.
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    } else {
        GuiState.Paused = 0;
        SuspendEmulation(0);
        UpdateWindowTitle();
        UpdateMainMenuState();
        ShowStatusText("Pause off", "Pause オフ");
    }
}

// Builds the text in both languages and lets ShowStatusText choose. Each text is cut at 95 bytes.
void OnOff(bool on, const char *english, const char *japanese)
{
    char englishText[96], japaneseText[96];
    snprintf(englishText, sizeof englishText, "%s %s", english, on ? "on" : "off");
    snprintf(japaneseText, sizeof japaneseText, "%s %s", japanese, on ? "オン" : "オフ");
    ShowStatusText(englishText, japaneseText);
}

// The layer switches of the picture (BG1-BG4 and the sprites) that 40024-40028 flip.
void LayerCommand(int layer)
{
    if (!NeedsPlay())
        return;
    // A set bit means the layer is hidden, hence the negation below: with mask 0, layer 4 gives 1
    // << 4 = 16 and the sprites go off.
    PPU.LayerSwitchMask ^= (uint8)(1u << layer);
    const bool on = !(PPU.LayerSwitchMask & (1u << layer));
    char name[16];
    // The shown number counts from 0, so command 40024 reports "BG#0". For the sprites name stays
    // unset, and both choices below take the literal instead.
    if (layer < 4)
        snprintf(name, sizeof name, "BG#%d", layer);
    OnOff(on, layer < 4 ? name : "Sprites", layer < 4 ? name : "スプライト");
}

// The devices of 40031-40036, each with the setting that allows it (the
// joypad always).
struct DeviceRow {
    // The identifiers must stay consecutive, because UpdateMainMenuState marks the device as one
    // radio group from 40031 to 40036.
    WORD Id;
    int32 Device;
    const uint8 *Allowed;
};
const DeviceRow DEVICES[] = {
    {40031, CONTROLLER_JOYPADS, nullptr},
    {40032, CONTROLLER_MOUSE_PORT1, &Settings.SnesMouse},
    {40033, CONTROLLER_MOUSE_PORT2, &Settings.SnesMouse},
    {40034, CONTROLLER_SUPERSCOPE, &Settings.SnesSuperScope},
    {40035, CONTROLLER_MULTIPLAYER5, &Settings.SnesMultiPlayer5},
    {40036, CONTROLLER_JUSTIFIER, &Settings.SnesJustifier},
};

// The setting is read through the pointer at each call, so a change to it counts at once for both
// the command and the greying.
bool DeviceAllowed(const DeviceRow &row) { return !row.Allowed || *row.Allowed; }

// The folder the AVI dialog starts in: the save folder, else the game's.
const char *AviFolder()
{
    // The result lives in this one static buffer, so the next call overwrites it.
    static char folder[ROM_PATH_SIZE];
    if (SaveFolder[0]) {
        snprintf(folder, sizeof folder, "%s", SaveFolder);
    } else {
        snprintf(folder, sizeof folder, "%s", Memory.RomFileName);
        CutToDirectory(folder);
    }
    return folder;
}

}  // namespace

void ApplyDisplaySettings()
{
    // Without a main window there is no display to make again; the changed setting is simply kept.
    if (!GuiState.MainWindow)
        return;
    ApplyClipperOption();
    // The display is made again in a window: in full-screen mode the menu
    // has put the game in the temporary window, where it stays until Escape.
    const bool fullScreenMode = GuiState.Fullscreen;
    const int switched = SwitchDisplayMode(1);
    // Non-zero from SwitchDisplayMode means success. After a failure the Fullscreen flag keeps its
    // value in both branches below.
    SuspendState.DisplayResetFailed = switched ? 0 : 1;
    if (fullScreenMode) {
        if (switched)
            GuiState.Fullscreen = 1;
    } else {
        // Requested even when the switch failed, whereas the steps that need a working display
        // wait for success.
        SuspendState.RepresentRequest = 1;
        if (switched) {
            GuiState.Fullscreen = 0;
            ResumeIfActiveMode();
            EraseCursorRule();
            SetEmulationPriority(GuiState.PriorityClass, GuiState.ThreadPriority);
            BuildColourConversion();
        }
    }
    // Reached on success and failure alike, so the marks follow the setting just changed.
    UpdateMainMenuState();
}

// True means that the identifier is known, not that something happened: a command refused because
// of a pause, a movie or a setting also returns true. The tables are searched first, so an
// identifier in them never reaches the ranges or the switch.
bool RunMenuCommand(HWND window, WORD id)
{
    for (const ToggleRow &row : TOGGLES)
        if (row.Id == id) {
            *row.Field = !*row.Field;
            RunEffect(row.Effect);
            return true;
        }
    for (const RangeRow &row : RANGES)
        if (id >= row.First && id <= row.Last) {
            // For the volume row, 40013 gives 1 + 0 = 1 and 40017 gives 1 + 4 = 5.
            StoreRange(row, row.Base + (id - row.First));
            RunEffect(row.Effect);
            return true;
        }
    if (id >= 40100 && id <= 40124) {
        WindowSizeCommand(window, id - 40100);
        return true;
    }
    if (id >= 40200 && id <= 40224) {
        FullScreenSizeCommand(id - 40200);
        return true;
    }
    if (id >= 40300 && id <= 40319) {
        GuiSettings.FullscreenDisplayModeIndexDouble16 = id - 40300;
        SelectFullscreenMode();
        return true;
    }
    if (id >= 40380 && id <= 40382) {
        GuiSettings.FullscreenDisplayModeIndexDouble16_Color = id - 40380;
        SelectFullscreenMode();
        return true;
    }
    if (id >= 40500 && id <= 40521) {
        // Filters count from 1: 40500 gives 1 and 40521 gives 22. The saved copy is kept in step
        // because the size commands restore the filter from it.
        GuiState.FilterType = id - 40499;
        DeriveOutputScale();
        GuiSettings.DoubleRenderingModes16 = GuiState.FilterType;
        ApplyDisplaySettings();
        return true;
    }
    if (id >= 40610 && id <= 40612) {
        FrontSettings.InactivateWork = (uint8)(id - 40610);
        ApplyWindowPlacement();
        return true;
    }
    if (id >= 40630 && id <= 40645) {
        // Items 40630 to 40645 give cores 0 to 15. The number is stored first, since
        // ApplyCpuAffinity takes no argument.
        GuiState.WorkCpuCore = (uint8)(id - 40630);
        ApplyCpuAffinity();
        return true;
    }
    if (id >= 102 && id <= 111) {
        if (GuiState.Paused)
            return true;
        char path[PATH_TEXT_SIZE];
        // Items 102 to 111 are entries 0 to 9. The path is copied so that the name stays the same
        // whatever the load does to the recent list.
        snprintf(path, sizeof path, "%s", GuiSettings.RecentRoms[id - 102]);
        RedrawOutput();
        SuspendEmulation(1);
        LoadRomFile(path);
        // Idle tells whether a game runs after the load. The chosen priorities apply only then;
        // with no game the process goes back to normal.
        if (!GuiState.Idle)
            SetEmulationPriority(GuiState.PriorityClass, GuiState.ThreadPriority);
        else
            SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
        SuspendEmulation(0);
        return true;
    }
    if (id >= 40055 && id <= 40072) {
        if (!MovieRunning())
            FreezeSlotCommand(id <= 40063 ? SLOT_SAVE : SLOT_LOAD, id <= 40063 ? id - 40054 : id - 40063);
        return true;
    }
    if (id >= 40024 && id <= 40028) {
        LayerCommand(id - 40024);
        return true;
    }
    for (const DeviceRow &row : DEVICES)
        if (row.Id == id) {
            // A device that may not be plugged in now still ends the search as a handled command.
            if (NeedsPlay() && DeviceAllowed(row))
                SetControllerDevice(row.Device);
            return true;
        }
    if (id >= 40810 && id <= 40819) {
        MovieState.Slot = (uint8)(id - 40810);
        return true;
    }
    switch (id) {
    case 57601: OpenRomCommand(window, OPEN_ROM_MENU); return true;
    case 57602: OpenMultiCartWindow(window); return true;
    case 40921: OpenDatabaseWindow(window); return true;
    case 40005: OpenSettingsDialog(window); return true;
    case 40001: ResetGame(0); return true;
    case 40010: ResetGame(1); return true;
    case 40007: ToggleFullScreen(); return true;
    case 40074: ToggleStretch(); return true;
    case 40040: PauseCommand(); return true;
    case 101: ToggleUiLanguage(window); return true;
    case 40002:
    case 40075:
        // A paused game can be captured in a window but not in full screen. UpdateMainMenuState
        // greys the two items by the same condition, so change both together.
        if (!NeedsGame() || (GuiState.Paused && !DisplayState.Windowed))
            return true;
        if (id == 40002)
            SpcDumpCommand();
        else
            TakeScreenshot();
        return true;
    case 40880: StartAviRecordingCommand(AviFolder()); return true;
    case 40881: StopAviRecordingCommand(); return true;
    case 40890:
        // The movie is started before the AVI file is asked for.
        MovieCommand(1);
        StartAviRecordingCommand(AviFolder());
        return true;
    case 40891:
        // With a movie running it has to be stopped before the resume load, which is action 5;
        // otherwise the plain resume load, 3, is enough.
        MovieCommand(MovieRunning() ? 5 : 3);
        StartAviRecordingCommand(AviFolder());
        return true;
    case 40892:
        // The AVI is closed before the movie's state is changed.
        StopAviRecordingCommand();
        MovieCommand(4);
        return true;
    case 40730:
    // Passes 0 for 40730 and 1 for 40731, the same order in which the menu marks
    // FixedCommandFrame.
    case 40731: FixMovieCommandFrame((uint8)(id - 40730)); return true;
    case 40018: ChangeVolumeCommand(true); return true;
    case 40019: ChangeVolumeCommand(false); return true;
    case 40076: ToggleTurboCommand(); return true;
    case 40079: ChangeTurboSkipCommand(true); return true;
    case 40080: ChangeTurboSkipCommand(false); return true;
    case 40037:
        FrontSettings.BackgroundLayeringHack = !FrontSettings.BackgroundLayeringHack;
        OnOff(FrontSettings.BackgroundLayeringHack, "Backgroung layering hack", "Backgroung layering hack");
        return true;
    case 40800: MovieCommand(1); return true;
    case 40801: MovieCommand(0); return true;
    case 40802: MovieCommand(2); return true;
    case 40803: MovieCommand(MovieRunning() ? 5 : 3); return true;
    case 40804: MovieCommand(4); return true;
    case 40805: MovieCommand(6); return true;
    case 40450:
        GuiState.Screen4_3_Mode = !GuiState.Screen4_3_Mode;
        ApplyDisplaySettings();
        return true;
    case 40085: ToggleMuteCommand(); return true;
    case 40023:
        // The setting is negative, so the status text and the menu mark both invert it: a value of
        // 1 reads as HDMA emulation off.
        Settings.DisableHDMA = !Settings.DisableHDMA;
        OnOff(!Settings.DisableHDMA, "HDMA emulation", "HDMA エミュレーション");
        return true;
    case 40029:
        Settings.SwapJoypads = !Settings.SwapJoypads;
        OnOff(Settings.SwapJoypads, "Joypad swapping", "Joypad swapping");
        return true;
    case 40038:
        Settings.Transparency = !Settings.Transparency;
        // The copy has to follow the live setting, because the menu mark is drawn from
        // GuiSettings.
        GuiSettings.Transparency = Settings.Transparency;
        OnOff(Settings.Transparency, "Transparency effects", "半透明");
        return true;
    case 40039:
        Settings.DisableGraphicWindows = !Settings.DisableGraphicWindows;
        OnOff(!Settings.DisableGraphicWindows, "Graphic clip windows", "Graphic clip windows");
        return true;
    case 40041:
        if (NeedsPlay()) {
            // The type is advanced first, and the device is then set from the ControllerState that
            // results.
            NextControllerType();
            SetControllerDevice(ControllerState.Type);
        }
        return true;
    case 40083: ToggleCheatsCommand(); return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The menu's marks
// ---------------------------------------------------------------------------

namespace {

void Check(HMENU menu, UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }
void Grey(HMENU menu, UINT id, bool grey) { EnableMenuItem(menu, id, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED)); }
void GreyRange(HMENU menu, UINT first, UINT last, bool grey)
{
    for (UINT id = first; id <= last; id++)
        Grey(menu, id, grey);
}
// Marks first + value, or first + otherwise when value is outside 0..count-1.
void Radio(HMENU menu, UINT first, UINT count, int32 value, UINT otherwise)
{
    // With 22 filters from 40500, saved filter 3 arrives as 2 and marks 40502; filter 0 arrives as
    // -1, falls outside and marks first + otherwise. The caller must give an otherwise below
    // count.
    const UINT offset = value >= 0 && (UINT)value < count ? (UINT)value : otherwise;
    CheckMenuRadioItem(menu, first, first + count - 1, first + offset, MF_BYCOMMAND);
}

// The popup of the processor cores the process may run on, rebuilt each
// time at position 4 of the Option menu.
void UpdateCpuCoreMenu(HMENU menu)
{
    // The submenu is found by position, so moving the Option menu away from index 3 of the menu
    // bar means changing this number.
    HMENU option = GetSubMenu(menu, 3);
    // A reference, so that clearing and creating the popup below updates the handle kept in
    // GuiState for the next rebuild.
    HMENU &popup = GuiState.PopupMenus[1];
    if (!option)
        return;
    if (popup) {
        // Deleting the item destroys the popup with it.
        bool deleted = false;
        for (int i = 0, n = GetMenuItemCount(option); i < n && !deleted; i++)
            if (GetSubMenu(option, i) == popup)
                deleted = DeleteMenu(option, (UINT)i, MF_BYPOSITION);
        // A popup that hangs on no menu item is not destroyed by any menu, so it is destroyed
        // here.
        if (!deleted)
            DestroyMenu(popup);
        popup = nullptr;
    }
    popup = CreatePopupMenu();
    for (int n = 0; n < 16; n++)
        if (GuiState.AffinityMask & ((DWORD_PTR)1 << n)) {
            char caption[16];
            snprintf(caption, sizeof caption, "CPU %d", n);
            AppendMenuA(popup, MF_STRING, 40630 + (UINT)n, caption);
        }
    // Once inserted, the popup belongs to the Option menu and is destroyed together with it.
    InsertMenuA(option, 4, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup,
                Japanese() ? "使用するCPUコアを選択する (&P)" : "C&pu core used is selected.");
    // A stored core outside 1 to 15 is shown as core 0.
    const int core = GuiState.WorkCpuCore >= 1 && GuiState.WorkCpuCore <= 15 ? GuiState.WorkCpuCore : 0;
    CheckMenuRadioItem(popup, 40630, 40645, 40630 + (UINT)core, MF_BYCOMMAND);
}

}  // namespace

void UpdateMainMenuState()
{
    // Safe to call before the menu exists, as the display commands may do; the marks are then left
    // for a later call.
    HMENU menu = GuiState.MainMenu;
    if (!menu)
        return;
    const bool paused = GuiState.Paused, game = !GuiState.Idle;
    Grey(menu, 57601, paused);
    UpdateRecentRomMenu();
    Check(menu, 40011, ExtraSettings.DisableOutputSram);
    Check(menu, 40012, ExtraSettings.SkipSramLoad);
    Check(menu, 40715, FrontSettings.MovieFastTurbo);
    Check(menu, 40885, MovieState.StopAviAtPlayEnd);
    Check(menu, 40886, FrontSettings.AviReplayThinning);
    Check(menu, 40920, ExtraSettings.SkipRomLoadInfo);
    Check(menu, 40618, FrontSettings.InactivateWork_DisableExkey);
    Check(menu, 40901, ExtraSettings.BsxMode);
    Check(menu, 40902, ExtraSettings.BsxSharingSram);
    Radio(menu, 40610, 3, FrontSettings.InactivateWork, 0);
    Radio(menu, 40620, 7, FrontOptions.CpuSleep, 0);
    UpdateCpuCoreMenu(menu);
    Radio(menu, 40720, 3, MovieState.ResetStart, 0);
    Radio(menu, 40710, 3, MovieState.RecordMode, 0);

    const bool movie = MovieRunning();
    GreyRange(menu, 40810, 40819, movie);
    Grey(menu, 40730, !movie);
    Grey(menu, 40731, !movie);
    if (movie)
        CheckMenuRadioItem(menu, 40730, 40731, MovieState.FixedCommandFrame ? 40731 : 40730, MF_BYCOMMAND);
    else {
        // Marking a radio group always leaves one item marked, so with no movie both marks are
        // taken off one by one.
        Check(menu, 40730, false);
        Check(menu, 40731, false);
    }
    Radio(menu, 40810, 10, MovieState.Slot, 0);
    const bool playing = movie && MovieState.State == MOVIE_PLAYING;
    const bool recording = movie && MovieState.State == MOVIE_RECORDING;
    if (game) {
        // Tests that a recorder exists, not that its writes succeed: after a failed write the
        // start items stay grey and the stop item stays usable until the recorder is removed.
        const bool avi = GuiState.AviRecorder != nullptr;
        Grey(menu, 40880, avi);
        Grey(menu, 40881, !avi);
        Grey(menu, 40890, avi || movie);
        // Playback does not grey this item, because the command can stop that movie first; a movie
        // being recorded does.
        Grey(menu, 40891, avi || recording);
        Grey(menu, 40892, !(avi && playing));
        // A built-in code switched on keeps every movie item greyed until a
        // movie runs.
        const bool code = !movie && CodeState.On;
        Grey(menu, 40800, movie || code);
        Grey(menu, 40801, movie || code);
        Grey(menu, 40802, !movie);
        // Stays usable while a movie runs, when code is always false; the command then stops that
        // movie before it loads.
        Grey(menu, 40803, code);
        Grey(menu, 40804, !movie);
        Grey(menu, 40805, !playing);
        GreyRange(menu, 40710, 40712, movie);
    } else {
        GreyRange(menu, 40800, 40805, true);
        GreyRange(menu, 40880, 40881, true);
        GreyRange(menu, 40890, 40892, true);
        // With no game the record mode can still be chosen for the next movie.
        GreyRange(menu, 40710, 40712, false);
    }
    // A window at 8 bits per pixel cannot show the game: full screen only.
    const bool paletteWindow = DisplayState.Windowed && GuiState.OutputDepth == 8;
    Check(menu, 40007, GuiState.Fullscreen || paletteWindow);
    Grey(menu, 40007, paletteWindow);
    Grey(menu, 40005, paused);
    Check(menu, 40023, !Settings.DisableHDMA);
    Check(menu, 40029, Settings.SwapJoypads);
    Check(menu, 40037, FrontSettings.BackgroundLayeringHack);
    Check(menu, 40038, GuiSettings.Transparency);
    Check(menu, 40039, !Settings.DisableGraphicWindows);
    Check(menu, 40040, paused);
    Check(menu, 40083, Settings.ApplyCheats);
    Check(menu, 40076, Settings.TurboActive);

    Radio(menu, 40100, 25, FrontOptions.adjustwindow, 0);
    Radio(menu, 40200, 25, FrontOptions.full_adjustwindow, 0);
    // A stored index outside the list marks the last item here, offset 19, and in the colour group
    // below offset 2; the neighbouring groups fall back to their first item.
    Radio(menu, 40300, 20, GuiSettings.FullscreenDisplayModeIndexDouble16, 19);
    Radio(menu, 40380, 3, GuiSettings.FullscreenDisplayModeIndexDouble16_Color, 2);
    Radio(menu, 40500, 22, GuiSettings.DoubleRenderingModes16 - 1, 0);
    Radio(menu, 40580, 7, FrontOptions.ScanLinesEffect - 1, 0);
    Check(menu, 40400, Settings.Mode7Interpolate);
    Check(menu, 40450, GuiState.Screen4_3_Mode);
    Radio(menu, 40560, 5, FrontOptions.SoftEffect - 1, 0);
    Radio(menu, 40590, 7, FrontOptions.SoftRenderColor - 1, 0);

    Check(menu, 40600, GuiSettings.DirectScreenRendering);
    Check(menu, 40601, DisplayState.DisableHardwareScale);
    Check(menu, 40602, GuiSettings.ForceWindowedDirectDrawClipper);
    Check(menu, 40603, GuiState.DoubleBuffering);
    Check(menu, 40604, DisplayState.OffScreenVRAM);
    Check(menu, 40605, DisplayState.BackBufferVRAM);
    Check(menu, 40606, DisplayState.NonLocalVideoMem);
    Grey(menu, 40602, GuiSettings.DirectScreenRendering);
    Grey(menu, 40601, GuiSettings.DoubleRenderingModes16 == 1);
    // The display probe's result: 4 means no video memory for either
    // surface, 2 no non-local memory.
    const int32 probe = DisplayState.VideoMemoryProbe;
    // The probe is tested bit by bit, so a value of 6 greys all three items. The non-local item
    // also needs the off-screen setting to be on.
    Grey(menu, 40604, (probe & 4) != 0);
    Grey(menu, 40605, (probe & 4) != 0);
    Grey(menu, 40606, (probe & 2) != 0 || !DisplayState.OffScreenVRAM);

    Radio(menu, 40013, 5, PortOptions.VolumeLevel - 1, 0);
    Check(menu, 40085, Settings.MuteSound);
    Check(menu, 40086, FrontSettings.BG_MuteSound);
    Check(menu, 40008, Settings.ShowFPS);
    if (FrontOptions.JapaneseSystem)
        Check(menu, 101, true);

    // Has to run before the greying below: without a usable game that greying must override what
    // the slot menu enabled.
    UpdateSaveSlotMenu();
    // The load items keep what the slot menu gave them: greyed for a slot
    // with no file.
    const bool slots = game && !(paused && !DisplayState.Windowed);
    // Only the save items are enabled here, since an empty slot can be saved to; the load items
    // are left alone until there is no usable game.
    if (slots)
        GreyRange(menu, 40055, 40063, false);
    else
        GreyRange(menu, 40055, 40072, true);
    Grey(menu, 40075, !slots);
    Grey(menu, 40002, !slots);
    if (game) {
        // The hard reset is barred during any movie, the soft reset during playback alone, so it
        // remains available while a movie is recorded.
        Grey(menu, 40001, movie);
        Grey(menu, 40010, playing);
    } else {
        Grey(menu, 40001, true);
        Grey(menu, 40010, true);
    }
    for (UINT layer = 0; layer < 5; layer++) {
        Grey(menu, 40024 + layer, !game);
        // A clear mask bit means a visible layer. With no game all five items are greyed but shown
        // checked.
        Check(menu, 40024 + layer, !game || !(PPU.LayerSwitchMask & (1u << layer)));
    }
    // The device in the port, or with no game the one plugged at reset.
    int32 device = ControllerState.Type;
    // Joypads are the fallback: the default device replaces them only when the table has it and
    // its setting allows it.
    if (!game) {
        device = CONTROLLER_JOYPADS;
        for (const DeviceRow &row : DEVICES)
            if (row.Device == (int32)Settings.DefaultPlugedInputDevice && DeviceAllowed(row))
                device = row.Device;
    }
    for (const DeviceRow &row : DEVICES) {
        if (row.Device == device)
            CheckMenuRadioItem(menu, 40031, 40036, row.Id, MF_BYCOMMAND);
        Grey(menu, row.Id, !game || !DeviceAllowed(row));
    }
    // Windows does not redraw the menu bar by itself after its items change, so this comes last,
    // once all states are set.
    DrawMenuBar(GuiState.MainWindow);
}
