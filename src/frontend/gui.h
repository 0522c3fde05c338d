// The desktop program's records: its run-time state, the options kept beside
// the emulation settings, the frame clock and the display state, with the
// constant tables they index.
#pragma once
#include "platform.h"
#include "port.h"

#include <atomic>

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

constexpr int WINDOW_SIZE_ROWS = 24;
constexpr int FULLSCREEN_MODE_ROWS = 20;
constexpr int SOUND_MODE_ROWS = 24;
constexpr uint32 PATH_TEXT_SIZE = 260;

// The program's run-time state. Idle, Paused, Suspended and the millisecond
// deadlines are read by the timer thread, so they are atomics.
struct GuiStateRecord {
    HWND MainWindow;
    HMENU MainMenu;
    uint8 MenuAttached;
    HMENU PopupMenus[3];
    HMENU SystemMenu;
    HINSTANCE Instance;
    DWORD WindowedStyle, FullScreenStyle;
    UINT FrameTimerId;
    HANDLE FrameSemaphore;
    std::atomic<uint32> FrameDeadlineMs;
    std::atomic<uint32> SoundDeadlineMs;
    UINT SoundTimerId;
    UINT TimerPeriod;
    uint8 UiLanguage;
    int32 SoundMode;
    uint8 ReinitSoundRequested, ReinitDisplayRequested;
    std::atomic<uint8> Suspended, Paused, Idle;
    int32 FilterType;
    uint8 DoubleBuffering;
    uint8 TrueColourOutput;
    int32 OutputDepth;
    int32 RedShift, GreenShift, BlueShift;
    uint16 ColourRemap[65536];
    uint16 ScanlineRemap[3][65536];
    uint8 TrueColourTable[65536][3];
    int32 MouseX, MouseY;
    int32 MouseButtons;
    uint32 FunctionLock;
    int32 Stretch, FullStretch;
    uint8 Fullscreen;
    DWORD PriorityClass;
    int32 ThreadPriority;
    int32 WindowSizes[3][WINDOW_SIZE_ROWS];  // display width, 224-line height, 239-line height
    int32 FullScreenWidth, FullScreenHeight;
    int32 Screen4_3_Mode;
    std::atomic<uint8> WindowActive;
    uint8 FixedSaveFolder;
    DWORD_PTR AffinityMask;
    uint8 WorkCpuCore;
    void *AviRecorder;
    uint8 SecondInstance;
    uint8 StartCoreFailed;
    uint8 LoadCommandLineRom;
    // The fatal-error path only raises this; the main loop shows the box.
    std::atomic<uint8> FatalErrorPending;
    void (*FrameRoutine)();
};

// Options kept beside GuiState; written by the configuration file.
struct GuiSettingsRecord {
    uint8 Transparency;
    int32 DoubleRenderingModes16;
    int32 FullscreenDisplayModeIndexDouble16;
    int32 FullscreenDisplayModeIndexDouble16_Color;
    int32 ActiveFullScreenMode;
    int32 ActiveDepthIndex;
    uint8 DirectScreenRendering;
    uint8 ForceWindowedDirectDrawClipper;
    char LastROMFileName[PATH_TEXT_SIZE];
    char SlotAPath[PATH_TEXT_SIZE], SlotBPath[PATH_TEXT_SIZE];
    char LastRomFolder[PATH_TEXT_SIZE];
    char RecentRoms[10][PATH_TEXT_SIZE];
};

// Emulation options that only the desktop program reads (the rest of the
// emulation settings live in the shared Settings and ExtraSettings).
struct FrontSettingsRecord {
    int32 SkipFrames;           // 200 automatic; 1-10 fixed
    int32 AutoMaxSkipFrames;
    uint8 DisableSpinWaitLoop;  // "Support Hyper Threading"
    int32 SoundBufferLength;    // ring length factor 1-64
    int32 SoundMixInterval;     // block length in ms
    // ExtraSettings of the program.
    uint8 Speedflag;
    std::atomic<uint8> SpeedChanged;
    std::atomic<uint8> OldFrameTimer;
    uint8 OldAutoFrame;
    uint8 InactivateWork;
    uint8 BG_MuteSound;
    uint8 InactivateWork_DisableExkey;
    uint8 MuteSoundCopy;
    uint8 DatabasesEnabled;
    // The replay-movie options "Movie_Fast_Turbo" and
    // "Avi_Replay_Thinning_Out_Screen" until the movie files keep them.
    uint8 MovieFastTurbo;
    uint8 AviReplayThinning;
    uint8 BackgroundLayeringHack;  // a menu check only; not saved
};

// One pad's inputs: 16 key codes (bit 15 clear: a virtual key; set: a
// joystick input, joystick in bits 8-11, input in the low byte; 0 none) and
// the turbo flags of the twelve buttons.
enum PadKey : uint8 {
    KEY_LEFT, KEY_LEFT_UP, KEY_LEFT_DOWN, KEY_RIGHT, KEY_RIGHT_UP, KEY_RIGHT_DOWN, KEY_UP, KEY_DOWN,
    KEY_START, KEY_SELECT, KEY_A, KEY_B, KEY_X, KEY_Y, KEY_L, KEY_R, PAD_KEY_SLOTS
};
enum PadTurbo : uint8 {
    TURBO_LEFT, TURBO_RIGHT, TURBO_UP, TURBO_DOWN, TURBO_START, TURBO_SELECT, TURBO_A, TURBO_B,
    TURBO_X, TURBO_Y, TURBO_L, TURBO_R, TURBO_COUNT
};
struct JoypadConfigRecord {
    int32 Enable;
    uint16 Keys[PAD_KEY_SLOTS];
    int32 Turbo[TURBO_COUNT];
};
constexpr int PAD_CONFIGS = 5;
constexpr int HOTKEY_SLOTS = 18;

// The program's initialised option variables.
struct FrontOptionsRecord {
    RECT WindowRect;            // all -1: not saved yet
    uint8 JapaneseSystem;
    int32 JoyReadRate;
    int32 MaxWinJoyButtons;
    int32 CpuSleep;             // 0-6
    int16 adjustwindow, full_adjustwindow;  // window-size row 0-23, 24 = stretch
    int16 ScanLinesEffect, SoftEffect, SoftRenderColor;
    uint8 DisplayScreenBufferAll;
    int32 OuterWidths[WINDOW_SIZE_ROWS], OuterHeights[WINDOW_SIZE_ROWS];
    int32 MinimumOuterWidth, MinimumOuterHeight;
    JoypadConfigRecord JoypadConfig[PAD_CONFIGS];
    // Low 16 bits a key code, high 16 bits the hot-key function.
    uint32 HotKeyBinding[HOTKEY_SLOTS];
};

// Performance-counter frame timing, shared with the timer thread.
struct FrameClockRecord {
    std::atomic<int64> Frequency;
    std::atomic<int64> TicksPerFrame;
    std::atomic<int64> TicksPerNtscFrame;
    std::atomic<int64> TicksPerPalFrame;
    std::atomic<int64> NextDeadline;
    std::atomic<int64> LastCounter;
};

struct SurfaceDesc {
    uint8 *Pointer;
    int32 Pitch;
    int32 Width, Height;
};

struct DisplayStateRecord {
    HWND Window;
    DWORD WindowedStyle, FullScreenStyle;
    uint8 SoundAvailable;
    uint8 UseDirectInput;
    int32 LastResult;
    LPDIRECTDRAW7 DirectDraw;
    LPDIRECTDRAWCLIPPER Clipper;
    LPDIRECTDRAWPALETTE Palette;
    LPDIRECTDRAWSURFACE7 Primary, BackBuffer, OffScreen;
    int32 ModeWidth, ModeHeight;
    uint8 ModeDepth;
    uint8 Windowed;
    uint8 ClipperNeeded;
    uint8 ClipperOption;
    uint8 DisableHardwareScale;
    uint8 Flipping;
    uint8 OffScreenVRAM, BackBufferVRAM, NonLocalVideoMem;
    uint8 WaitForVsync;
    uint8 FilterScales;
    int32 OutputWidth, OutputScale;
    int32 VideoMemoryProbe;
    DDPIXELFORMAT SurfacePixelFormat;
    uint8 Is239, Was239;
    uint8 Tall, Wide;
    uint8 FilterBypassed;
    // Sound output.
    LPDIRECTSOUND8 DirectSound;
    LPDIRECTINPUTA DirectInput;
    LPDIRECTSOUNDBUFFER PrimaryBuffer, SecondaryBuffer;
    WAVEFORMATEX WaveFormat;
};

extern GuiStateRecord GuiState;
extern GuiSettingsRecord GuiSettings;
extern FrontSettingsRecord FrontSettings;
extern FrontOptionsRecord FrontOptions;
extern FrameClockRecord FrameClock;
extern DisplayStateRecord DisplayState;
extern RECT OutputRect;
extern SurfaceDesc LockedSurface;
extern uint8 DrawsIntoSurface;

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

struct SoundModeRow {
    int32 Rate;
    uint8 Stereo;
    uint8 SixteenBit;
};
extern const SoundModeRow SoundModes[SOUND_MODE_ROWS];

struct WindowSizeRow {
    int32 ClientWidth, ClientHeight;
    int32 DisplayWidth, Height224, Height239;
};
extern const WindowSizeRow WindowSizeTable[WINDOW_SIZE_ROWS];

struct ScreenSize {
    int32 Width, Height;
};
extern const ScreenSize FullScreenModes[FULLSCREEN_MODE_ROWS];
extern const int32 OutputDepths[3];

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

enum class FrontMessage : uint8 {
    DirectX, DisplayMode, FrameTimer, FatalError, MemoryError, GraphicModeSwitch, DirectInput,
    AlreadyRunning, Count
};
struct FrontEndMessageSet {
    uint16 MenuId;
    const char *Text[(int)FrontMessage::Count];
};
extern const FrontEndMessageSet FrontEndMessages[2];
// The text of a message in the interface language.
const char *FrontText(FrontMessage message);

constexpr const char *BASE_TITLE = "Tamrikov VL' for Windows";
constexpr const char *WINDOW_CLASS_NAME = "TamrikovW: WndClass";
constexpr WORD COMMAND_EXIT = 40003;
constexpr UINT_PTR STATUS_TIMER_ID = 101;
