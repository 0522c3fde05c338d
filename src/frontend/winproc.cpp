// The main window procedure: what start-up and shutdown need of it (create,
// activate, paint with the first load of the command-line cartridge, the
// status timer, close and destroy). The other rows come with the keyboard,
// the menus and the suspend handling.
#include "desktop.h"

#include "codes.h"
#include "frontend.h"
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

#include <cstdio>

namespace {

void OnCreate(HWND window)
{
    GuiState.FilterType = GuiSettings.DoubleRenderingModes16;
    DeriveOutputScale();
    DragAcceptFiles(window, TRUE);
    GuiState.WindowActive = 1;
    // The core starts after the window exists, so StartCoreFailed is also
    // tested again at the first paint.
    if (!GuiState.StartCoreFailed &&
        FirstCommandLineArgument(GetCommandLineA(), GuiSettings.LastROMFileName, sizeof GuiSettings.LastROMFileName))
        GuiState.LoadCommandLineRom = 1;
}

void OnClose(HWND window)
{
    SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
    DragAcceptFiles(window, FALSE);
    if (DisplayState.Windowed)
        GetWindowRect(window, &FrontOptions.WindowRect);
    ClearStatusMessages();
    DestroyWindow(window);
}

void OnPaint(HWND window)
{
    if (GuiState.LoadCommandLineRom) {
        GuiState.LoadCommandLineRom = 0;
        // Without a core (the box was shown at start-up) the cartridge is
        // only skipped; the posted close ends the program.
        if (!GuiState.StartCoreFailed) {
            SuspendEmulation(1);
            LoadRomFile(GuiSettings.LastROMFileName);
            if (!GuiState.Idle)
                SetEmulationPriority(GuiState.PriorityClass, GuiState.ThreadPriority);
            else
                SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
            SuspendEmulation(0);
            if (!GuiState.Idle && !GuiState.Paused)
                ShowStatusMessage("EraseMouseCursor", 1000);
        }
    }
    if (DisplayState.Windowed)
        PaintMainWindow(window);
}

void OnTimer()
{
    if (!DisplayState.Windowed && StatusMessages.Title.Pending) {
        // Full screen shows status texts on the picture.
        static char shown[sizeof StatusMessages.Title.Text];
        snprintf(shown, sizeof shown, "%s", StatusMessages.Title.Text);
        ShowOnScreenMessage(shown);
        StatusMessages.Title = StatusMessageSlot{};
    } else if (StatusMessages.Title.Pending || StatusMessages.MenuExit.Pending || StatusMessages.EraseCursor.Pending)
        ExpireStatusMessages();
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        OnClose(window);
        return 0;
    case WM_ACTIVATE:
        GuiState.WindowActive = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
        return 0;
    case WM_PAINT:
        OnPaint(window);
        break;
    case WM_TIMER:
        OnTimer();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == COMMAND_EXIT) {
            SendMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Holds the emulation around modal work; the full state machine comes with
// the suspend handling.
void SuspendEmulation(int suspend)
{
    GuiState.Suspended = suspend ? 1 : 0;
    SetTrackAudioPaused(suspend != 0);
}

void UserCodeCommand(int action)
{
    if (action >= 0 && action <= 0xFF)
        if (const char *text = RunUserCodeAction((uint8)action))
            ShowStatusMessage(text, 2000);
}

bool LoadRomFile(const char *path)
{
    if (!path || !*path)
        return false;
    // The running game's save is written before another replaces it.
    if (!GuiState.Idle) {
        Memory.SaveBatteryRam(BuildFileName(".srm"));
        ControlTrackAudio(0);
    }
    if (!Memory.LoadROM(path))
        return false;
    ControlTrackAudio(2);
    // The new game starts with no code selected and no user set on.
    RunCodeCommand(CODE_CMD_RESET);
    RunUserCodeCommand(CODE_CMD_RESET);
    Memory.LoadBatteryRam(BuildFileName(".srm"));
    snprintf(GuiSettings.LastROMFileName, sizeof GuiSettings.LastROMFileName, "%s", path);
    PPU.RenderThisFrame = 1;
    UpdateFramePeriod();
    GuiState.Idle = 0;
    UpdateWindowTitle();
    return true;
}
