// Suspending the emulation around modal work, loading a cartridge with what
// must happen around the load, dropped files, reset, and the switches
// between window and full screen.
#include "desktop.h"

#include "apu.h"
#include "bsx.h"
#include "cheats.h"
#include "codes.h"
#include "controls.h"
#include "cpuexec.h"
#include "databases.h"
#include "gfx.h"
#include "memmap.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"

#include <cstdio>
#include <cstring>

SuspendStateRecord SuspendState;

void CutToDirectory(char *path)
{
    char *cut = strrchr(path, '\\');
    char *slash = strrchr(path, '/');
    if (!cut || (slash && slash > cut))
        cut = slash;
    if (cut)
        cut[cut == path ? 1 : 0] = 0;
    else
        path[0] = 0;
}

void ClearLoadOptions()
{
    for (uint8 *force : {&Settings.ForceHiROM, &Settings.ForceLoROM, &Settings.ForceHeader, &Settings.ForceNoHeader,
                         &Settings.ForceInterleaved, &Settings.ForceInterleaved2, &Settings.ForceNotInterleaved,
                         &Settings.ForcePAL, &Settings.ForceNTSC})
        *force = 0;
}

namespace {

bool Windowed() { return DisplayState.Windowed != 0; }

void CopyPath(char *to, const char *from)
{
    if (to != from)
        snprintf(to, PATH_TEXT_SIZE, "%s", from);
}


// The running game's battery RAM, cheats, track audio, movie and recording,
// before another game replaces it.
void CloseRunningGame()
{
    SaveRunningGameFiles();
    StopAviRecording();
}

void ResetPictureState()
{
    RebuildPalette();
    PPU.ColoursChanged = 1;
}

}  // namespace

bool LightGunInUse()
{
    return ControllerState.Type == CONTROLLER_SUPERSCOPE || ControllerState.Type == CONTROLLER_JUSTIFIER;
}

void FillClientBlack(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(window, dc);
}

void EraseCursorRule()
{
    if (!LightGunInUse() && !GuiState.Idle && !GuiState.Paused)
        ShowStatusMessage("EraseMouseCursor", 1000);
}

void ApplyPriorityRule()
{
    if (!GuiState.Idle)
        SetEmulationPriority(GuiState.PriorityClass, GuiState.ThreadPriority);
    else
        SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
}

void SuspendEmulation(int suspend)
{
    if (suspend)
        ClearStatusMessages();
    if ((GuiState.Fullscreen && Windowed()) || GuiState.Paused || SuspendState.DisplayChangeActive) {
        SetSoundMute(true);
        return;
    }
    GuiState.Suspended = suspend ? 1 : 0;
    SetSoundMute(suspend != 0);
    ResizeOutput(suspend != 0);
    if (!suspend)
        EraseCursorRule();
    SetTrackAudioPaused(suspend != 0);
}

void ResumeIfActiveMode()
{
    if ((Windowed() && !GuiState.Fullscreen) || (!Windowed() && GuiState.Fullscreen))
        SuspendEmulation(0);
}

void ClearScreenBuffers()
{
    ClearRendererBuffers();
    ClearFrameStore();
    memset(IntermediateBuffer, 0, sizeof IntermediateBuffer);
    memset(FilterStagingBuffer, 0, sizeof FilterStagingBuffer);
    ClearOffScreen();
    if (!Windowed())
        ClearFullScreenSurfaces();
    ResetOutputRoutines();
}

void RedrawOutput()
{
    if (Windowed()) {
        ClearOffScreen();
        PaintMainWindow(GuiState.MainWindow);
    } else {
        PrepareForGdi();
        ClearFullScreenSurfaces();
    }
}

void ReportGraphicModeFailure()
{
    MessageBoxA(GuiState.MainWindow, FrontText(FrontMessage::GraphicModeSwitch), "Tamrik - Switch GFX mode",
                MB_ICONERROR);
    UpdateMainMenuState();
    PostMessageA(GuiState.MainWindow, WM_CLOSE, 0, 0);
}

void ToggleStretch()
{
    SuspendEmulation(1);
    int32 &stretch = GuiState.Fullscreen ? GuiState.FullStretch : GuiState.Stretch;
    int16 &adjust = GuiState.Fullscreen ? FrontOptions.full_adjustwindow : FrontOptions.adjustwindow;
    if (stretch == 0) {
        stretch = 1;
        adjust = 24;
    } else {
        stretch = 0;
        adjust = 1;
    }
    if (Windowed())
        FillClientBlack(GuiState.MainWindow);
    else
        RedrawOutput();
    SuspendEmulation(0);
}

int SwitchDisplayMode(int windowed)
{
    DeriveOutputScale();
    SuspendState.DisplayChangeActive = 1;
    SelectFullscreenMode();
    if (windowed) {
        if (!GuiState.MenuAttached && GuiState.MainMenu) {
            SetMenu(GuiState.MainWindow, GuiState.MainMenu);
            GuiState.MenuAttached = 1;
        }
    } else {
        if (Windowed())
            SetWindowTextA(GuiState.MainWindow, WindowTitle);
        if (GuiState.MenuAttached) {
            SetMenu(GuiState.MainWindow, nullptr);
            GuiState.MenuAttached = 0;
        }
    }
    FreeRenderer();
    const int32 depth = OutputDepths[GuiSettings.ActiveDepthIndex];
    const bool set = SetDisplayMode(GuiState.FullScreenWidth, GuiState.FullScreenHeight, depth, windowed != 0,
                                    GuiState.DoubleBuffering);
    if (set || windowed) {
        ChooseCorePixelFormat();
        BuildColourConversion();
        if (InitRenderer()) {
            InitFrameBuffer();
            if (!GuiState.Idle) {
                ResetPictureState();
                PPU.RenderThisFrame = 1;
            }
            GuiState.Fullscreen = !Windowed();
            ResetOutputRoutines();
            if (Windowed()) {
                ShowOnScreenMessage("");
                ApplyWindowPlacement();
                SetWindowTextA(GuiState.MainWindow, WindowTitle);
            }
            SuspendState.DisplayChangeActive = 0;
            EraseCursorRule();
            return 1;
        }
    }
    FreeRenderer();
    SetDisplayMode(GuiState.FullScreenWidth, GuiState.FullScreenHeight, depth, true, GuiState.DoubleBuffering);
    GuiState.Fullscreen = !Windowed();
    ApplyWindowPlacement();
    SetWindowTextA(GuiState.MainWindow, WindowTitle);
    ReportGraphicModeFailure();
    SuspendState.DisplayChangeActive = 0;
    return 0;
}

// A broadcast title's clock when its game is closed, loaded or reset: a
// title without the BIOS restarts its clock (then its session or its game),
// one under the BIOS takes the host's time.
static void RestartBroadcastClock(void (*then)())
{
    if (ExtraSettings.SatelliteTitle) {
        BSXResetBroadcastClock();
        if (then)
            then();
    }
    if (ExtraSettings.SatelliteBiosTitle)
        BSXSetClockFromHost();
}

void ShowLongPathRefusal(const char *text)
{
    snprintf(CoreMessageText, sizeof CoreMessageText, "%s", text);
    ShowCoreMessage(4, 0, CoreMessageText);
    if (GuiState.MainWindow)
        ShowStatusMessage(text, 2000);
}

bool RefuseLongPath(const char *path)
{
    if (strlen(path) < PATH_TEXT_SIZE)
        return false;
    ShowLongPathRefusal();
    return true;
}

bool LoadRomFile(const char *path)
{
    if (!path || !*path)
        return false;
    // A path cut to fit the buffers would name another file, or none.
    if (RefuseLongPath(path))
        return false;
    // The path may be LastROMFileName itself, which only a loaded game
    // takes: a refused file must not reach the recent list.
    char chosen[PATH_TEXT_SIZE];
    CopyPath(chosen, path);
    CopyPath(GuiSettings.LastRomFolder, chosen);
    CutToDirectory(GuiSettings.LastRomFolder);
    snprintf(SuspendState.RomFileTitle, sizeof SuspendState.RomFileTitle, "%s", BaseName(chosen));
    return LoadGameImages(chosen, nullptr);
}

// A failed load's message: the loader's own words when it said any, else
// the reason with the file's name. With no game left running no frame
// carries it to the picture, so a box says it and the title loses the game.
static void SayLoadFailure(const char *path)
{
    if (!CoreMessageText[0]) {
        snprintf(CoreMessageText, sizeof CoreMessageText, ROM_NOT_LOADED_TEXT, BaseName(path),
                 LoadErrorText(LastLoadError));
        ShowCoreMessage(4, 0, CoreMessageText);
    }
    if (!GuiState.Idle || !GuiState.MainWindow)
        return;
    UpdateWindowTitle();
    char text[sizeof CoreMessageText];
    snprintf(text, sizeof text, "%s", CoreMessageText);
    MessageBoxA(GuiState.MainWindow, text, "TamrikW", MB_OK | MB_ICONERROR);
}

static void LeaveRunningGame()
{
    CloseRunningGame();
    RestartBroadcastClock(nullptr);
}

bool LoadGameImages(const char *path, const char *slotB)
{
    const bool wasRunning = !GuiState.Idle && GuiState.FrameRoutine == RunFrame;
    // A two-slot start reads and checks its BIOS and both slots' files
    // before the running game is left.
    if (wasRunning && !slotB)
        LeaveRunningGame();
    GetFileExtension(path);
    CoreMessageText[0] = 0;  // what the loader says of its own is kept below
    const bool loaded = slotB ? Memory.LoadTwoSlotGame(path, slotB, wasRunning ? LeaveRunningGame : nullptr)
                              : Memory.LoadROM(path);
    GameInfoLoaded = 0;  // the database window reads the new game's entry
    // A file that is not a cartridge, or a two-slot start that cannot be
    // made, changes nothing: the running game (its image is kept by the
    // loader) goes on.
    if (loaded || !wasRunning)
        GuiState.Idle = loaded ? 0 : 1;
    ClearLoadOptions();
    if (!loaded) {
        SayLoadFailure(path);
        UpdateMainMenuState();
        return false;
    }
    if (!slotB && path != GuiSettings.LastROMFileName)
        CopyPath(GuiSettings.LastROMFileName, path);
    Memory.LoadBatteryRam(BuildFileName(".srm"));
    UpdateFramePeriod();
    ControlTrackAudio(2);
    RestartBroadcastClock(BSXStartSession);  // the flags are now the new game's
    // The new game starts with no code selected and no user set on.
    RunCodeCommand(CODE_CMD_RESET);
    RunUserCodeCommand(CODE_CMD_RESET);
    GuiState.FrameRoutine = RunFrame;
    if (Windowed() && GuiState.OutputDepth == 8)
        GuiState.Fullscreen = 1;
    ClearScreenBuffers();
    if (GuiState.Fullscreen && Windowed() && GuiState.MainWindow) {
        if (!SwitchDisplayMode(0))
            return false;
    } else {
        ResetPictureState();
        PPU.RenderThisFrame = 0;
    }
    UpdateWindowTitle();
    // The recent list takes the new game now, not only when the menu next
    // opens.
    UpdateMainMenuState();
    return true;
}

void HandleDropFiles(HWND window, HDROP drop)
{
    if (GuiState.Paused) {
        DragFinish(drop);
        return;
    }
    SetForegroundWindow(window);
    char path[PATH_TEXT_SIZE] = "";
    // The length first: the system cuts a name that does not fit, and a cut
    // name is some other file's name.
    const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    const bool fits = length > 0 && length < sizeof path && DragQueryFileA(drop, 0, path, sizeof path) == length;
    DragFinish(drop);
    if (length == 0)
        return;
    if (!fits) {
        ShowLongPathRefusal();
        return;
    }
    SuspendEmulation(1);
    RedrawOutput();
    LoadRomFile(path);
    ApplyPriorityRule();
    SuspendEmulation(0);
    EraseCursorRule();
}

int PrepareForModal()
{
    SuspendEmulation(1);
    ClearStatusMessages();
    if (GuiState.Fullscreen && !Windowed()) {
        SuspendEmulation(1);
        SuspendState.DisplayChangeActive = 1;
        if (!SwitchDisplayMode(1))
            return 0;
        GuiState.Fullscreen = 1;
        ResizeOutput(true);
        SuspendState.DisplayChangeActive = 0;
    }
    return 1;
}

void EscapeKeyCommand(HWND window)
{
    if (Windowed() && !GuiState.Fullscreen) {
        if (GuiState.MenuAttached) {
            SetMenu(window, nullptr);
            GuiState.MenuAttached = 0;
        } else {
            SetMenu(window, GuiState.MainMenu);
            GuiState.MenuAttached = 1;
            DrawMenuBar(window);
        }
        FillClientBlack(window);
        UpdateMainMenuState();
        if (GuiState.Idle)
            PaintMainWindow(window);
    } else if (Windowed()) {
        if (!GuiState.Idle) {
            ClearScreenBuffers();
            RedrawOutput();
            if (SwitchDisplayMode(0))
                SuspendEmulation(0);
        }
    } else {
        ClearScreenBuffers();
        RedrawOutput();
        SuspendEmulation(1);
        SuspendState.DisplayChangeActive = 1;
        if (SwitchDisplayMode(1)) {
            GuiState.Fullscreen = 1;
            ResizeOutput(true);
            SuspendState.DisplayChangeActive = 0;
        }
    }
}

void ToggleFullScreen()
{
    SuspendEmulation(1);
    if (GuiState.Fullscreen) {
        if (Windowed())
            GuiState.Fullscreen = 0;
        else if (!GuiState.Idle) {
            ClearScreenBuffers();
            RedrawOutput();
            if (!SwitchDisplayMode(1))
                return;
        }
    } else if (Windowed()) {
        if (GuiState.Idle)
            GuiState.Fullscreen = 1;
        else {
            ClearScreenBuffers();
            RedrawOutput();
            if (!SwitchDisplayMode(0))
                return;
        }
    }
    SuspendEmulation(0);
    SetEmulationPriority(GuiState.PriorityClass, GuiState.ThreadPriority);
}

void ResetGame(int soft)
{
    if (MovieActive()) {
        // A soft reset while recording goes into the movie as an event; the
        // recorder performs it at the frame end, so a playback repeats it.
        if (MovieState.State == MOVIE_RECORDING && soft)
            MovieState.PendingReset = MOVIE_EVENT_SOFT_RESET;
        return;
    }
    if (GuiState.Idle || GuiState.Paused)
        return;
    SuspendEmulation(1);
    if (soft)
        SoftResetConsole();
    else
        ResetConsole();
    ControlTrackAudio(1);
    RestartBroadcastClock(BSXRestartBroadcastGame);
    ClearScreenBuffers();
    if (GuiState.Fullscreen && Windowed()) {
        if (!SwitchDisplayMode(0))
            return;
    } else
        RedrawOutput();
    SuspendEmulation(0);
}

namespace {

bool RealFullScreen() { return GuiState.Fullscreen && !Windowed(); }

// In real full screen the surfaces are made again around a dialog, and the
// last picture shown on them.
void RemakeFullScreenSurfaces()
{
    if (!RealFullScreen())
        return;
    SwitchDisplayMode(0);
    ClearRendererBuffers();
    RepresentLastFrame();
    if (FrontSettings.InactivateWork)
        RedrawOutput();
}

// The dialogs are filled in with the settings and database windows; the
// launchers keep their suspend and resume around them.
void RunDialog(void (*show)(HWND), HWND window)
{
    if (GuiState.Paused)
        return;
    ClearStatusMessages();
    SuspendEmulation(1);
    SuspendState.DisplayChangeActive = 1;
    RemakeFullScreenSurfaces();
    SuspendState.DisplayChangeActive = 0;
    if (show)
        show(window);
    SuspendState.RepresentRequest = 1;
    if (!SuspendState.DisplayResetFailed) {
        ResumeIfActiveMode();
        EraseCursorRule();
    }
}

}  // namespace

void (*ShowSettingsSheetHook)(HWND);
void (*ShowDatabaseWindowHook)(HWND);
void (*ShowMultiCartWindowHook)(HWND);

void OpenSettingsDialog(HWND window) { RunDialog(ShowSettingsSheetHook, window); }
void OpenDatabaseWindow(HWND window) { RunDialog(ShowDatabaseWindowHook, window); }
void OpenMultiCartWindow(HWND window) { RunDialog(ShowMultiCartWindowHook, window); }

// What the settings sheet asked for: the display made again with the new
// filter, the sound output from the new sound mode's row.
void ApplySettingsSheetRequests()
{
    if (GuiState.ReinitDisplayRequested && GuiState.MainWindow) {
        ResetOutputRoutines();
        GuiState.FilterType = GuiSettings.DoubleRenderingModes16;
        DeriveOutputScale();
        SelectFullscreenMode();
        int switched;
        if (RealFullScreen()) {
            switched = SwitchDisplayMode(0);
            if (switched) {
                GuiState.Fullscreen = 1;
                RedrawOutput();
            }
        } else {
            // The temporary window of full-screen mode stays full-screen mode.
            const uint8 fullscreen = GuiState.Fullscreen;
            switched = SwitchDisplayMode(1);
            if (switched)
                GuiState.Fullscreen = fullscreen;
        }
        SuspendState.DisplayResetFailed = switched ? 0 : 1;
    }
    if (GuiState.ReinitSoundRequested && GuiState.SoundMode >= 0 && GuiState.SoundMode < SOUND_MODE_ROWS) {
        const SoundModeRow &row = SoundModes[GuiState.SoundMode];
        ConfigureSoundOutput(row.Rate, row.SixteenBit, row.Stereo);
    }
    GuiState.ReinitDisplayRequested = GuiState.ReinitSoundRequested = 0;
    RemakeFullScreenSurfaces();
}
