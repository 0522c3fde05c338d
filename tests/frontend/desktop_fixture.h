// A desktop program brought up to its main loop on the headless backend: the
// records, the main window and the display surfaces, with the fake clock.
// Every global the front end keeps is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "desktop.h"
#include "gfx.h"
#include "headless.h"
#include "keep_globals.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

// Takes every message out of the queue without running it (a paint
// request is answered by validating the window, as it stays until then).
inline void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
}

// The records as WinMain sets them up, with no window.
class FrontEndRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedSettings = Settings;
        SavedExtra = ExtraSettings;
        SavedClock = HeadlessClock;
        SavedQuiet = HeadlessOptions.QuietMessages;
        HeadlessOptions.QuietMessages = 1;
        HeadlessBoxes.clear();
        HeadlessDebugLines.clear();
        ResetFrontEndRecords();
        GuiState.Idle = 1;
        GuiState.WindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        GuiState.FullScreenStyle = WS_POPUP | WS_VISIBLE;
        BuildWindowSizeTable();
        LoadStartupSettings();
    }

    void TearDown() override
    {
        if (GuiState.FrameSemaphore)
            CloseHandle(GuiState.FrameSemaphore);
        ResetFrontEndRecords();
        DrainMessages();
        Settings = SavedSettings;
        ExtraSettings = SavedExtra;
        HeadlessClock = SavedClock;
        HeadlessOptions.QuietMessages = SavedQuiet;
        HeadlessBoxes.clear();
        PPU.RenderThisFrame = 1;
        SetPixelFormat(PIXEL_RGB565);
        InitFrameBuffer();
    }

    SettingsRecord SavedSettings;
    ExtraSettingsRecord SavedExtra;
    // What each present and table build changes in the screen filters.
    KeepGlobals KeptFilters{Keep(FilterSettings), Keep(FilterState),  Keep(FilterOptions), Keep(FilterTables),
                            Keep(ScanlineRefreshCounter), Keep(LowBitMask), Keep(SaiMasks)};
    HeadlessClockRecord SavedClock;
    uint8 SavedQuiet = 0;
};

// The main window and the display surfaces as start-up leaves them.
class DesktopWindow : public FrontEndRecords {
protected:
    void SetUp() override
    {
        FrontEndRecords::SetUp();
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr)));
        ASSERT_TRUE(InitDirectDraw(GuiState.MainWindow, GuiState.WindowedStyle, GuiState.FullScreenStyle));
        InitDirectDrawWithFallback();
        ASSERT_TRUE(SetDisplayMode(GuiState.FullScreenWidth, GuiState.FullScreenHeight, 16, true, false));
        InitFrameBuffer();
        DrainMessages();
    }

    void TearDown() override
    {
        ReleaseDirectDraw();
        if (IsWindow(GuiState.MainWindow))
            DestroyWindow(GuiState.MainWindow);
        UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(nullptr));
        FrontEndRecords::TearDown();
    }

    // The window's client picture, one RGB565 value per pixel.
    const uint16 *Client(int32 *width, int32 *height) { return HeadlessClientImage(GuiState.MainWindow, width, height); }
};
