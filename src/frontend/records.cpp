// The desktop program's records, its constant tables and the start-up
// defaults.
#include "desktop.h"

#include "frontend.h"
#include "settings.h"


// Holds the front end's global records and constant tables, and fills those records at start-up.
// LoadStartupSettings writes the defaults, lets LoadConfigFile replace them, then derives the
// values that depend on the result. SelectFullscreenMode and DeriveOutputScale turn stored choices
// into sizes and scales, and run again whenever SwitchDisplayMode changes the display.
// BuildWindowSizeTable needs GuiState.WindowedStyle to be set before it runs.
GuiStateRecord GuiState;
GuiSettingsRecord GuiSettings;
FrontSettingsRecord FrontSettings;
FrontOptionsRecord FrontOptions;
FrameClockRecord FrameClock;
DisplayStateRecord DisplayState;

// GuiState.SoundMode is a row number here, so the order matters. The rate changes fastest, then
// the last flag, then the middle one: the start-up value 21 is 12 + 6 + 3, which is 32000 with
// both flags on.
const SoundModeRow SoundModes[SOUND_MODE_ROWS] = {
    {8000, 0, 0},  {11025, 0, 0}, {22050, 0, 0}, {32000, 0, 0}, {44100, 0, 0}, {48000, 0, 0},
    {8000, 0, 1},  {11025, 0, 1}, {22050, 0, 1}, {32000, 0, 1}, {44100, 0, 1}, {48000, 0, 1},
    {8000, 1, 0},  {11025, 1, 0}, {22050, 1, 0}, {32000, 1, 0}, {44100, 1, 0}, {48000, 1, 0},
    {8000, 1, 1},  {11025, 1, 1}, {22050, 1, 1}, {32000, 1, 1}, {44100, 1, 1}, {48000, 1, 1},
};

// The last three rows have a client area larger than the picture: 275 by 258 around a width of 256
// and heights of 224 or 239. Row 0 must stay the smallest, because BuildWindowSizeTable takes the
// minimum window size from it.
const WindowSizeRow WindowSizeTable[WINDOW_SIZE_ROWS] = {
    {256, 239, 256, 224, 239},      {512, 478, 512, 448, 478},      {768, 717, 768, 672, 717},
    {1024, 956, 1024, 896, 956},    {1280, 1195, 1280, 1120, 1195}, {1536, 1434, 1536, 1344, 1434},
    {576, 478, 576, 448, 478},      {864, 717, 864, 672, 717},      {1152, 956, 1152, 896, 956},
    {1440, 1195, 1440, 1120, 1195}, {1728, 1434, 1728, 1344, 1434}, {640, 478, 640, 448, 478},
    {960, 717, 960, 672, 717},      {1280, 956, 1280, 896, 956},    {1600, 1195, 1600, 1120, 1195},
    {1920, 1434, 1920, 1344, 1434}, {800, 597, 800, 560, 597},      {1024, 768, 1024, 720, 768},
    {1280, 1024, 1280, 958, 1024},  {1440, 1080, 1440, 1018, 1080}, {2048, 1536, 2048, 1440, 1536},
    {275, 258, 256, 224, 239},      {307, 258, 288, 224, 239},      {339, 258, 320, 224, 239},
};

// Picked by index and not sorted by size (320x240 is row 5), so inserting a row changes what later
// indices mean. Row 0 is the fallback for a bad index.
const ScreenSize FullScreenModes[FULLSCREEN_MODE_ROWS] = {
    {640, 480},   {800, 600},   {1024, 768},  {1280, 1024}, {1600, 1200}, {320, 240},  {800, 480},
    {1024, 600},  {1152, 864},  {1280, 768},  {1280, 800},  {1360, 768},  {1366, 768}, {1400, 1050},
    {1440, 900},  {1680, 1050}, {1920, 1080}, {1920, 1200}, {2048, 1536}, {2560, 1600},
};

// SelectFullscreenMode checks its index against a literal 2, which has to change together with
// this array.
const int32 OutputDepths[3] = {16, 24, 32};

// Set 0 is English and set 1 Japanese. The texts of both must follow the order of FrontMessage,
// since FrontText uses the enumerator's value as the index.
const FrontEndMessageSet FrontEndMessages[2] = {
    {105,
     {
         "DirectX failed to initialize!",
         "DirectDraw failed to set the selected display mode!",
         "The frame timer failed to initialize, please do NOT select the automatic framerate option or Tamrik "
         "will crash!",
         "Anything error occured! TamrikW shutdown.",
         "Memory allocation error! TamrikW shutdown.",
         "Display Graphic mode settings failed! TamrikW shutdown.",
         "DirectInput failed to initialize, WinAPI will be used.",
         "This application cannot be started any further.",
     }},
    {107,
     {
         "DirectX 初期化に失敗しました",
         "DirectDraw ディスプレイモード設定に失敗しました",
         "タイマー初期化に失敗しました、framerate自動調整(デフォルト)の設定で続行した場合はクラッシュします",
         "何かのエラーが起こってTamrikWが強制終了されました",
         "メモリ確保に失敗しました、強制終了します",
         "ディスプレイ、グラフィックモード切り換えに失敗しました、強制終了します",
         "DirectInput初期化に失敗しました、WinAPIを使用します",
         "これ以上このアプリケーションを起動することが出来ません",
     }},
};

// Only language 1 selects the Japanese set; any other value gives English, so an odd UiLanguage
// cannot index past the table. The result points to constant text and must not be freed.
const char *FrontText(FrontMessage message)
{
    const FrontEndMessageSet &set = FrontEndMessages[GuiState.UiLanguage == 1 ? 1 : 0];
    return set.Text[(int)message];
}

// Leaves the saved indices as they are and writes only the active ones. Mode 16 with depth 2 gives
// 1920x1080, and SwitchDisplayMode then reads 32 from OutputDepths.
void SelectFullscreenMode()
{
    int32 mode = GuiSettings.FullscreenDisplayModeIndexDouble16;
    int32 depth = GuiSettings.FullscreenDisplayModeIndexDouble16_Color;
    // Saved indices outside the tables fall back to the first row.
    if (mode < 0 || mode >= FULLSCREEN_MODE_ROWS)
        mode = 0;
    // Checked apart from the mode, so a bad depth does not discard a good resolution.
    if (depth < 0 || depth > 2)
        depth = 0;
    GuiSettings.ActiveFullScreenMode = mode;
    GuiSettings.ActiveDepthIndex = depth;
    GuiState.FullScreenWidth = FullScreenModes[mode].Width;
    GuiState.FullScreenHeight = FullScreenModes[mode].Height;
}

// The width is 256 times the scale, or 288 times it in wide mode: type 17 gives 1024 or 1152 at
// scale 4. Run it again after FilterType or Screen4_3_Mode changes, or the output size goes stale.
void DeriveOutputScale()
{
    const int32 type = GuiState.FilterType;
    const bool wide = GuiState.Screen4_3_Mode != 0;
    // Types 2 and 3 set this flag but still take the 512-wide, scale 2 branch at the end.
    DisplayState.FilterScales = (type == 2 || type == 3 || (type >= 14 && type <= 22)) ? 1 : 0;
    if (type == 14 || type == 15) {
        DisplayState.OutputWidth = wide ? 864 : 768;
        DisplayState.OutputScale = 3;
    } else if (type >= 16 && type <= 18) {
        DisplayState.OutputWidth = wide ? 1152 : 1024;
        DisplayState.OutputScale = 4;
    } else if (type == 19 || type == 20) {
        DisplayState.OutputWidth = wide ? 1440 : 1280;
        DisplayState.OutputScale = 5;
    } else if (type == 21 || type == 22) {
        // The same width in both modes; scale 6 has no wide variant.
        DisplayState.OutputWidth = 1536;
        DisplayState.OutputScale = 6;
    } else {
        DisplayState.OutputWidth = 512;
        DisplayState.OutputScale = 2;
    }
}

void BuildWindowSizeTable()
{
    for (int row = 0; row < WINDOW_SIZE_ROWS; row++) {
        const WindowSizeRow &r = WindowSizeTable[row];
        RECT rect;
        SetRect(&rect, 0, 0, r.ClientWidth, r.ClientHeight);
        // Moves left and top below zero as it adds the frame, so the outer size is a difference:
        // with 8-pixel borders a 256-wide client runs from -8 to 264, or 272. TRUE makes room for
        // a one-line menu bar.
        AdjustWindowRect(&rect, GuiState.WindowedStyle, TRUE);
        FrontOptions.OuterWidths[row] = rect.right - rect.left;
        FrontOptions.OuterHeights[row] = rect.bottom - rect.top;
        GuiState.WindowSizes[0][row] = r.DisplayWidth;
        GuiState.WindowSizes[1][row] = r.Height224;
        GuiState.WindowSizes[2][row] = r.Height239;
    }
    FrontOptions.MinimumOuterWidth = FrontOptions.OuterWidths[0];
    FrontOptions.MinimumOuterHeight = FrontOptions.OuterHeights[0];
}

// Nothing is released here: the DirectSound pointers in the record are simply cleared, so it must
// run while none are held. An option that should survive has to be added to the copies below.
void ResetDisplayState()
{
    // The saved video-memory, vsync, input and scaling options survive.
    const DisplayStateRecord kept = DisplayState;
    DisplayState = DisplayStateRecord{};
    DisplayState.OffScreenVRAM = kept.OffScreenVRAM;
    DisplayState.BackBufferVRAM = kept.BackBufferVRAM;
    DisplayState.NonLocalVideoMem = kept.NonLocalVideoMem;
    DisplayState.WaitForVsync = kept.WaitForVsync;
    DisplayState.UseDirectInput = kept.UseDirectInput;
    DisplayState.DisableHardwareScale = kept.DisableHardwareScale;
    // No real mode has these values, so they cannot be mistaken for one already set.
    DisplayState.ModeWidth = DisplayState.ModeHeight = -1;
    DisplayState.ModeDepth = 0xFF;
    DisplayState.Windowed = 1;
    DisplayState.VideoMemoryProbe = 0;
}

void SetDefaultPadsAndHotKeys()
{
    // Clears every pad first, so those after the first end up with no default keys.
    for (JoypadConfigRecord &pad : FrontOptions.JoypadConfig)
        pad = JoypadConfigRecord{};
    JoypadConfigRecord &first = FrontOptions.JoypadConfig[0];
    first.Enable = 1;
    // These are Windows virtual-key codes: 0x25 to 0x28 are the arrows, 0x0D is Enter and 0x20 is
    // Space. A letter key's code is its capital character.
    first.Keys[KEY_LEFT] = 0x25;
    first.Keys[KEY_RIGHT] = 0x27;
    first.Keys[KEY_UP] = 0x26;
    first.Keys[KEY_DOWN] = 0x28;
    first.Keys[KEY_START] = 0x0D;
    first.Keys[KEY_SELECT] = 0x20;
    first.Keys[KEY_A] = 'D';
    first.Keys[KEY_B] = 'C';
    first.Keys[KEY_X] = 'S';
    first.Keys[KEY_Y] = 'X';
    first.Keys[KEY_L] = 'A';
    first.Keys[KEY_R] = 'Z';
    // No key bound; the functions of the slots in order.
    constexpr uint16 functions[HOTKEY_SLOTS] = {5, 4, 22, 23, 24, 25, 26, 27, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The function goes in the upper 16 bits and the key half stays zero: slot 0 becomes 5 << 16,
    // or 0x50000.
    for (int slot = 0; slot < HOTKEY_SLOTS; slot++)
        FrontOptions.HotKeyBinding[slot] = (uint32)functions[slot] << 16;
}

void LoadStartupSettings()
{
    GuiSettings.DoubleRenderingModes16 = 2;
    GuiSettings.ForceWindowedDirectDrawClipper = 1;
    GuiSettings.DirectScreenRendering = 0;
    GuiSettings.Transparency = 1;

    ResetDisplayState();

    GuiState.OutputDepth = 16;
    GuiState.FilterType = 0;
    GuiState.DoubleBuffering = 0;
    GuiState.Paused = 0;
    GuiState.Suspended = 0;
    GuiState.Fullscreen = 0;
    // ToggleStretch only tests for zero, so the first toggle turns 2 into 0 and the next gives 1,
    // not 2.
    GuiState.Stretch = 2;
    GuiState.FullStretch = 2;
    GuiState.WindowActive = 0;
    GuiState.FixedSaveFolder = 0;
    FrontOptions.adjustwindow = 1;
    FrontOptions.full_adjustwindow = 1;
    FrontOptions.SoftEffect = 1;
    FrontOptions.ScanLinesEffect = 1;
    FrontOptions.SoftRenderColor = 1;
    FrontOptions.WindowRect = RECT{-1, -1, -1, -1};
    FrontOptions.JoyReadRate = 0;

    // 0x411 is Japanese (Japan), compared with the system's default language rather than the
    // user's.
    FrontOptions.JapaneseSystem = GetSystemDefaultLangID() == 0x411 ? 1 : 0;
    GuiState.UiLanguage = FrontOptions.JapaneseSystem;

    // The emulation settings: the shared defaults, then the program's own.
    SetDefaultSettings();
    Settings.SoundSync = 1;
    FrontSettings.SkipFrames = 200;
    FrontSettings.AutoMaxSkipFrames = 10;
    // InitSoundBuffer makes the ring four times this long. At sound mode 21 a 10 ms interval needs
    // 1280 bytes, rounded up to a 2048-byte block of 16 ms, so four blocks keep about 64 ms
    // written ahead.
    FrontSettings.SoundBufferLength = 4;
    FrontSettings.SoundMixInterval = 10;
    Settings.SoundEnvelopeHeightReading = 1;
    GuiState.SoundMode = 21;

    ExtraSettings.CDDrv = 0;
    ExtraSettings.TrackPlaying = 0;
    TrackAudio.WaveDeviceId = 0;
    TrackAudio.WaveOpen = 0;
    TrackAudio.WavePaused = 0;
    FrontSettings.Speedflag = 0;
    FrontSettings.SpeedChanged = 0;
    FrontSettings.OldFrameTimer = 0;
    FrontSettings.OldAutoFrame = 0;
    FrontSettings.InactivateWork = 0;
    FrontSettings.BG_MuteSound = 0;
    FrontSettings.InactivateWork_DisableExkey = 0;
    FrontSettings.MuteSoundCopy = 0;
    ExtraSettings.DisableIRQCycleCount = 1;
    InitMovieSlotSuffixes();

    GuiState.PriorityClass = NORMAL_PRIORITY_CLASS;
    GuiState.ThreadPriority = 0;
    GuiState.FunctionLock = 0;
    GuiState.ReinitSoundRequested = GuiState.ReinitDisplayRequested = 0;
    GuiState.WorkCpuCore = 0;
    GuiState.Screen4_3_Mode = 0;
    FrontOptions.MaxWinJoyButtons = 32;
    FrontOptions.CpuSleep = 0;
    FrontSettings.DisableSpinWaitLoop = 0;
    SetDefaultPadsAndHotKeys();

    // Defaults belong above this call, where the file can replace them; anything computed from
    // settings belongs below it.
    LoadConfigFile();

    // Drops a language choice from the file when the system is not Japanese.
    if (!FrontOptions.JapaneseSystem)
        GuiState.UiLanguage = 0;
    Settings.Transparency = GuiSettings.Transparency;
    ApplyClipperOption();
    DeriveOutputScale();

    BuildColourConversion();
    // Must follow the load, since it range-checks the loaded indices.
    SelectFullscreenMode();
    FilterOptions.MmxPresent = (uint8)CpuHasMmx();
    InstallOutputHooks();
    UpdateTurboMasks();
    DetectNtPlatform();
}
