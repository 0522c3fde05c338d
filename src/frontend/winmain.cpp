// The process: start-up, the message loop that runs one emulated frame
// whenever nothing else is pending, and the exit sequence in its fixed order.
#include "desktop.h"

#include "cheats.h"
#include "cpuexec.h"
#include "frontend.h"
#include "memmap.h"
#include "settings.h"

#include <cstdio>
#include <memory>

namespace {

// Brings the emulator up, alternates between window messages and emulated frames, and takes
// everything down again. WinMain rebuilds the shared records first, because each later step stores
// its results in them, then claims an instance slot, creates the window, and sets up drawing,
// sound, timers and the core in that order. While the emulator is idle, paused or suspended the
// loop blocks on messages; otherwise it calls GuiState.FrameRoutine between them. A fatal error
// raised inside a frame is only flagged there, and the loop turns it into an ordinary exit
// command. Once the quit message arrives, RunExitSequence stops the timers before closing what was
// made for them.
constexpr const char *INSTANCE_MUTEX_NAMES[2] = {"Tamrikov-OpenUI-01", "Tamrikov-OpenUI-02"};
constexpr const char *FRAME_SEMAPHORE_NAMES[2] = {"TamrikovW - FrameTimerSemaphore-01",
                                                  "TamrikovW - FrameTimerSemaphore-02"};
constexpr float NTSC_FRAMES_PER_SECOND = 59.948742f;

HANDLE InstanceMutex;
HACCEL Accelerators;

// A trace of the exit sequence for the debugger's output.
void TraceExit(const char *step)
{
    // Holds the prefix and up to 89 characters of the step; snprintf cuts a longer one.
    // RunExitSequence also hands this function to SaveRunningGameFiles as its trace callback.
    char text[96];
    snprintf(text, sizeof text, "exit: %s", step);
    OutputDebugStringA(text);
}

void CentreRect(RECT &r)
{
    // The size is taken before r is overwritten, so the rectangle keeps its width and height and
    // only its position changes.
    const LONG width = r.right - r.left, height = r.bottom - r.top;
    const POINT *at = ::CentreInWorkArea(width, height);
    r = RECT{at->x, at->y, at->x + width, at->y + height};
}

}  // namespace

// Puts the front end's shared records back to their defaults. It has to run before anything is
// stored in them: WinMain sets FrameRoutine, Idle and the window styles right afterwards, and a
// later call would wipe those along with any open handles.
void ResetFrontEndRecords()
{
    // The records hold atomics: rebuilt in place rather than copied.
    std::destroy_at(&GuiState);
    std::construct_at(&GuiState);
    std::destroy_at(&FrontSettings);
    std::construct_at(&FrontSettings);
    std::destroy_at(&FrameClock);
    std::construct_at(&FrameClock);
    GuiSettings = GuiSettingsRecord{};
    FrontOptions = FrontOptionsRecord{};
    DisplayState = DisplayStateRecord{};
    Pacing = PacingRecord{};
    StatusMessages = StatusMessagesRecord{};
    SuspendState = SuspendStateRecord{};
    ResetSoundRing();
}

// Sets the frame lengths in performance-counter ticks. With a counter of 10,000,000 ticks a
// second, an NTSC frame is 10,000,000 / 59.948742 = 166,809.17, stored as 166,809, and a PAL frame
// is 200,000.
void InitFrameClock()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    FrameClock.Frequency = frequency.QuadPart;
    // The first deadline is the present moment, not one frame ahead.
    FrameClock.NextDeadline = counter.QuadPart;
    // Divided in extended precision by the single-precision rate, truncated.
    FrameClock.TicksPerNtscFrame = (int64)((long double)frequency.QuadPart / (long double)NTSC_FRAMES_PER_SECOND);
    // NTSC is the rate in force at the start. The explicit load is needed because one atomic
    // cannot be copied from another.
    FrameClock.TicksPerFrame = FrameClock.TicksPerNtscFrame.load();
    FrameClock.TicksPerPalFrame = frequency.QuadPart / 50;
}

// Lets two copies of the program run side by side and turns a third away. The existence of a named
// mutex is the signal, so nobody ever takes ownership of it; the caller must keep the handle open
// for as long as the slot is to count as taken.
bool ClaimInstance(HANDLE *mutex)
{
    GuiState.SecondInstance = 0;
    *mutex = CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX_NAMES[0]);
    // CreateMutexA succeeds even when the name exists and returns a handle to the existing mutex,
    // so only the last error tells the cases apart. It must be read before another API call
    // replaces it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // This handle would otherwise keep the first name alive after the first instance has
        // ended.
        CloseHandle(*mutex);
        *mutex = CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX_NAMES[1]);
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(*mutex);
            *mutex = nullptr;
            MessageBoxA(nullptr, FrontText(FrontMessage::AlreadyRunning), "Tamrik - Multiple start error",
                        MB_ICONINFORMATION);
            return false;
        }
        // StartFrameTimers picks its semaphore name by this flag, so the two instances do not
        // share one semaphore.
        GuiState.SecondInstance = 1;
    }
    return true;
}

// Creates the semaphore before the timers, so it exists by the time a callback can run. A failure
// is reported but does not stop the start-up.
void StartFrameTimers()
{
    GuiState.FrameSemaphore =
        CreateSemaphoreA(nullptr, 0, FRAME_SEMAPHORE_MAXIMUM, FRAME_SEMAPHORE_NAMES[GuiState.SecondInstance ? 1 : 0]);
    if (GuiState.FrameSemaphore) {
        // A TimerPeriod of 0 means the timer capabilities could not be read; 1 ms is used then.
        GuiState.FrameTimerId = timeSetEvent(GuiState.TimerPeriod ? GuiState.TimerPeriod : 1, 0, FrameTimerTick, 0,
                                             TIME_PERIODIC);
        GuiState.SoundTimerId = timeSetEvent(5, 0, SoundTimerTick, 0, TIME_PERIODIC);
        // Without a frame timer the semaphore is dropped too, so a non-null FrameSemaphore also
        // means that the frame timer was started.
        if (!GuiState.FrameTimerId) {
            CloseHandle(GuiState.FrameSemaphore);
            GuiState.FrameSemaphore = nullptr;
        }
    }
    if (!GuiState.FrameSemaphore || !GuiState.FrameTimerId)
        MessageBoxA(GuiState.MainWindow, FrontText(FrontMessage::FrameTimer), "Tamrik - Frame Timer",
                    MB_ICONINFORMATION);
}

// Copies the first argument after the program name, without its quotes. From "C:\emu\t.exe" "D:\My
// Games\a.sfc" x it yields D:\My Games\a.sfc. It returns false and leaves out untouched when there
// is no argument, when it is empty, or when it does not fit.
bool FirstCommandLineArgument(const char *commandLine, char *out, uint32 size)
{
    if (!commandLine || !out || !size)
        return false;
    const char *p = commandLine;
    // Skips the program name, quoted or not.
    auto skipArgument = [&p]() {
        if (*p == '"') {
            p++;
            while (*p && *p != '"')
                p++;
            if (*p)
                p++;
        } else
            while (*p && *p != ' ' && *p != '\t')
                p++;
    };
    skipArgument();
    while (*p == ' ' || *p == '\t')
        p++;
    if (!*p)
        return false;
    const char *start = p;
    const char *end;
    // A quoted argument may contain blanks. If the closing quote is missing, it runs to the end of
    // the line.
    if (*p == '"') {
        start = ++p;
        while (*p && *p != '"')
            p++;
        end = p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            p++;
        end = p;
    }
    const size_t length = (size_t)(end - start);
    // One byte is kept for the terminator: a buffer of 5 takes at most 4 characters.
    if (length == 0 || length >= size)
        return false;
    memcpy(out, start, length);
    out[length] = 0;
    return true;
}

// Registers the class, loads the menu, settles the window rectangle and creates the window.
// WM_CREATE is handled inside CreateWindowExA, so whatever that handler uses, such as
// GuiState.MainMenu, must be ready before the call, while GuiState.MainWindow is still unset
// during it.
bool CreateMainWindow(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(104));
    // With no class cursor, the default handling does not put an arrow back on each mouse move, so
    // the cursor set or hidden by the mouse handlers stays as it is.
    wc.hCursor = nullptr;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = WINDOW_CLASS_NAME;
    SetUnhandledExceptionFilter(SilentExceptionFilter);
    GuiState.Instance = instance;
    if (!RegisterClassA(&wc))
        return false;

    InstallHotKeyActions();
    // The comparison serves as the row index: language 1 takes row 1 and any other value takes row
    // 0.
    GuiState.MainMenu = LoadMenuA(instance, MAKEINTRESOURCEA(FrontEndMessages[GuiState.UiLanguage == 1].MenuId));
    if (!GuiState.MainMenu) {
        UnregisterClassA(WINDOW_CLASS_NAME, instance);
        return false;
    }
    if (FrontOptions.JapaneseSystem)
        InsertMenuA(GetSubMenu(GuiState.MainMenu, 3), 6, MF_BYPOSITION | MF_STRING, 101,
                    GuiState.UiLanguage == 1 ? "日本語 UI(&U)\tCtrl+U" : "English &UI\tCtrl+U");

    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT &r = FrontOptions.WindowRect;
    // Four times -1 marks a rectangle that has not been saved yet.
    const bool unsaved = r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1;
    // An unsaved or too small rectangle is replaced by the size at index 1, centred. One of a
    // usable size is only moved, and only if too little of it could be reached: with a work area
    // ending at 1920, a left edge of 1880 is past 1870 and gets centred.
    if (unsaved || r.right - r.left < FrontOptions.MinimumOuterWidth ||
        r.bottom - r.top < FrontOptions.MinimumOuterHeight) {
        r = RECT{0, 0, FrontOptions.OuterWidths[1], FrontOptions.OuterHeights[1]};
        CentreRect(r);
    } else if (r.left > work.right - 50 || r.top > work.bottom - 50 || r.top < work.top || r.right < 50)
        CentreRect(r);

    GuiState.MainWindow = CreateWindowExA(WS_EX_TOPMOST, WINDOW_CLASS_NAME, WindowTitle, GuiState.WindowedStyle,
                                          r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                          instance, nullptr);
    if (!GuiState.MainWindow) {
        UnregisterClassA(WINDOW_CLASS_NAME, instance);
        return false;
    }
    SetMenu(GuiState.MainWindow, GuiState.MainMenu);
    // A window destroys the menu attached to it, so this flag tells ShutdownFrontEnd whether the
    // menu is still its own to destroy.
    GuiState.MenuAttached = 1;
    GuiState.SystemMenu = GetSystemMenu(GuiState.MainWindow, FALSE);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ApplyWindowPlacement();
    return true;
}

// Moves the window to the stored rectangle and settles whether it stays on top. The window is
// created topmost, so this call is what lowers it unless InactivateWork is 2. SWP_FRAMECHANGED
// makes the system recalculate the frame.
void ApplyWindowPlacement()
{
    const RECT &r = FrontOptions.WindowRect;
    SetWindowPos(GuiState.MainWindow, FrontSettings.InactivateWork == 2 ? HWND_TOPMOST : HWND_NOTOPMOST, r.left,
                 r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
}

// Sets the class of the whole process but the priority of the calling thread alone, so it has to
// be called on the thread that runs the frames.
void SetEmulationPriority(DWORD priorityClass, int threadPriority)
{
    SetPriorityClass(GetCurrentProcess(), priorityClass);
    // 128 lies outside the real thread priorities and asks for a choice by display state: normal
    // for double-buffered full screen, time critical otherwise.
    if (threadPriority == 128)
        threadPriority = GuiState.Fullscreen && !DisplayState.Windowed && GuiState.DoubleBuffering
                             ? THREAD_PRIORITY_NORMAL
                             : THREAD_PRIORITY_TIME_CRITICAL;
    SetThreadPriority(GetCurrentThread(), threadPriority);
}

// Chooses the core for the calling thread, then sets the priority that fits the idle state.
// WinMain sets Idle before calling it, so the program starts at normal priority.
void ApplyCpuAffinity()
{
    if (FrontSettings.DisableSpinWaitLoop) {
        SetThreadAffinityMask(GetCurrentThread(), 1);
        SetProcessAffinityMask(GetCurrentProcess(), 1);
        GuiState.AffinityMask = 1;
    } else {
        DWORD_PTR processMask = 0, systemMask = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
        GuiState.AffinityMask = processMask;
        // The test against 15 comes first so that an oversized value is not used as a shift count.
        // A core the process may not use is replaced by the lowest permitted one: with a mask of
        // 0xC and core 0 requested, the loop settles on core 2.
        if (GuiState.WorkCpuCore > 15 || !(processMask & ((DWORD_PTR)1 << GuiState.WorkCpuCore)))
            for (uint8 core = 0; core < 16; core++)
                if (processMask & ((DWORD_PTR)1 << core)) {
                    GuiState.WorkCpuCore = core;
                    break;
                }
        if (GuiState.WorkCpuCore <= 15)
            SetThreadAffinityMask(GetCurrentThread(), (DWORD_PTR)1 << GuiState.WorkCpuCore);
    }
    if (GuiState.Idle)
        SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
    else
        SetEmulationPriority(GuiState.PriorityClass, GuiState.ThreadPriority);
}

// Does nothing: a crash stays visible to the system and to sanitizers.
LONG WINAPI SilentExceptionFilter(EXCEPTION_POINTERS *) { return 0; }

// Platform ids above 1 denote the NT line of Windows. A failed query counts as not NT and leaves
// the databases off.
void DetectNtPlatform()
{
    OSVERSIONINFOA info{};
    // GetVersionExA refuses a structure whose size field is not filled in.
    info.dwOSVersionInfoSize = sizeof info;
    FrontSettings.DatabasesEnabled = GetVersionExA(&info) && info.dwPlatformId > 1 ? 1 : 0;
    // The database readers of the core take the switch from the shared record.
    ExtraSettings.UseIniDatabases = FrontSettings.DatabasesEnabled;
}

void FatalErrorExit()
{
    // Called from inside a frame: the box and the exit wait for the main loop.
    GuiState.FatalErrorPending = 1;
}

void ServiceFatalError()
{
    // The exchange reads and clears the flag in one step, before the box opens, so one error is
    // reported once even though the box dispatches messages while it is up.
    if (!GuiState.FatalErrorPending.exchange(0))
        return;
    MessageBoxA(nullptr, FrontText(FrontMessage::FatalError), "TamrikW", MB_ICONERROR);
    // The command handler answers by posting WM_CLOSE. The loop finds that message before it would
    // run another frame.
    SendMessageA(GuiState.MainWindow, WM_COMMAND, COMMAND_EXIT, 0);
}

void SaveConfigFileAtExit() { SaveConfigFile(); }

// Runs after the message loop, when the window is already destroyed. Running-game files and the
// configuration are saved while the core is still up, and each handle is cleared after closing so
// that nothing later uses it.
void RunExitSequence()
{
    if (GuiState.AviRecorder) {
        TraceExit("stop AVI recording");
        StopAviRecording();
    }
    // There are game files to save only when a game is loaded and the normal frame routine is in
    // place.
    if (!GuiState.Idle && GuiState.FrameRoutine == RunFrame) {
        SaveRunningGameFiles(TraceExit);
    }
    TraceExit("wait for the timer callbacks");
    Sleep(500);
    TraceExit("stop timers");
    if (GuiState.SoundTimerId)
        timeKillEvent(GuiState.SoundTimerId);
    if (GuiState.FrameTimerId)
        timeKillEvent(GuiState.FrameTimerId);
    GuiState.SoundTimerId = GuiState.FrameTimerId = 0;
    // Closed after the timers are stopped, the reverse of the order in StartFrameTimers.
    if (GuiState.FrameSemaphore)
        CloseHandle(GuiState.FrameSemaphore);
    GuiState.FrameSemaphore = nullptr;
    // timeEndPeriod must get the same value as timeBeginPeriod; 0 means no period was requested.
    if (GuiState.TimerPeriod)
        timeEndPeriod(GuiState.TimerPeriod);
    if (InstanceMutex)
        CloseHandle(InstanceMutex);
    InstanceMutex = nullptr;
    TraceExit("save configuration");
    SaveConfigFileAtExit();
    TraceExit("shut down the core");
    ShutdownCore();
    ShutdownFrontEnd();
}

// Releases what the window did not take with it. After a normal close OnDestroy has already
// cleared MainMenu and the popups, so the menu steps find nothing to do.
void ShutdownFrontEnd()
{
    if (!GuiState.MenuAttached && GuiState.MainMenu)
        DestroyMenu(GuiState.MainMenu);
    for (HMENU &popup : GuiState.PopupMenus)
        if (popup) {
            DestroyMenu(popup);
            popup = nullptr;
        }
    ReleaseDirectInputJoysticks();
    ReleaseDirectDraw();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    ResetFrontEndRecords();
    GuiState.FrameRoutine = RunFrame;
    Settings = SettingsRecord{};
    // Idle must be set before the loop starts: it makes the loop wait for messages instead of
    // running frames without a game.
    GuiState.Idle = 1;
    GuiState.WindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    GuiState.FullScreenStyle = WS_POPUP | WS_VISIBLE;

    BuildWindowSizeTable();
    LoadStartupSettings();
    ApplyCpuAffinity();

    // Comes before the window is created, so a refused third copy shows its message and nothing
    // else.
    if (!ClaimInstance(&InstanceMutex))
        return 0;
    if (!CreateMainWindow(instance)) {
        CloseHandle(InstanceMutex);
        return 0;
    }
    if (!InitDirectDraw(GuiState.MainWindow, GuiState.WindowedStyle, GuiState.FullScreenStyle)) {
        MessageBoxA(GuiState.MainWindow, FrontText(FrontMessage::DirectX), "Tamrik - DirectX", MB_ICONERROR);
        CloseHandle(InstanceMutex);
        return 0;
    }
    InitDirectDrawWithFallback();
    if (!SetDisplayMode(GuiState.FullScreenWidth, GuiState.FullScreenHeight,
                        OutputDepths[GuiSettings.ActiveDepthIndex], true, GuiState.DoubleBuffering)) {
        MessageBoxA(GuiState.MainWindow, FrontText(FrontMessage::DisplayMode), "Tamrik - DirectDraw", MB_ICONERROR);
        ReleaseDirectDraw();
        CloseHandle(InstanceMutex);
        return 0;
    }
    // A 15-bit surface still stores each pixel in 16 bits, so it is treated as depth 16.
    GuiState.OutputDepth = (int32)DisplayState.SurfacePixelFormat.dwRGBBitCount == 15
                               ? 16
                               : (int32)DisplayState.SurfacePixelFormat.dwRGBBitCount;

    // The sound output records its parameters and builds its buffer at the
    // first sound-timer tick; it cannot fail here.
    if (GuiState.SoundMode >= 0 && GuiState.SoundMode < SOUND_MODE_ROWS) {
        const SoundModeRow &row = SoundModes[GuiState.SoundMode];
        ConfigureSoundOutput(row.Rate, row.SixteenBit, row.Stereo);
    } else
        ConfigureSoundOutput(0, false, false);

    TIMECAPS caps;
    // Asks for the finest timer resolution on offer. RunExitSequence gives it back.
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
        GuiState.TimerPeriod = caps.wPeriodMin;
        timeBeginPeriod(GuiState.TimerPeriod);
    } else
        GuiState.TimerPeriod = 0;

    const DWORD now = timeGetTime();
    GuiState.SoundDeadlineMs = now;
    GuiState.FrameDeadlineMs = now + Settings.FrameTimeMs;

    InitFrameClock();
    StartFrameTimers();

    if (!StartCore()) {
        // Set before the box opens, because the box dispatches messages and the first paint must
        // see that there is no core to load a cartridge into.
        GuiState.StartCoreFailed = 1;
        MessageBoxA(GuiState.MainWindow, FrontText(FrontMessage::MemoryError), "Tamrik - Memory Init", MB_ICONERROR);
        // The close is posted rather than carried out here, so the failure leaves through the loop
        // and the usual exit sequence.
        PostMessageA(GuiState.MainWindow, WM_CLOSE, 0, 0);
    }
    Accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(106));

    MSG msg{};
    bool running = true;
    const DWORD loopStart = timeGetTime();
    while (running) {
        SpinWaitHint();
        // The state flags are tested first, so an idle or paused emulator skips the peek and
        // sleeps in GetMessageA. While a game runs, the peek leaves the message in the queue and
        // GetMessageA then returns at once.
        while (GuiState.Idle || GuiState.Paused || GuiState.Suspended ||
               PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            SpinWaitHint();
            // GetMessageA returns 0 for the quit message that OnDestroy posts. The break leaves
            // the inner loop only, hence the second test of running below.
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                running = false;
                break;
            }
            if (!TranslateAcceleratorA(GuiState.MainWindow, Accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            ServiceFatalError();
        }
        if (!running)
            break;
        // Tested again because PeekMessageA also delivers messages sent to the window, and a
        // handler may have paused or suspended the emulation after the flags were read.
        if (!GuiState.Idle && !GuiState.Paused && !GuiState.Suspended) {
            GuiState.FrameRoutine();
            ServiceFatalError();
        }
    }

    char summary[128];
    snprintf(summary, sizeof summary, "frames: %llu run, %llu drawn in %u ms", (unsigned long long)Pacing.FramesRun,
             (unsigned long long)Pacing.FramesDrawn, (unsigned)(timeGetTime() - loopStart));
    OutputDebugStringA(summary);
    DescribeSoundOutput(summary, sizeof summary);
    OutputDebugStringA(summary);
    RunExitSequence();
    return (int)msg.wParam;
}
