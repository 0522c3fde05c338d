// The headless backend's own records: what the runner and the tests set and
// read in place of a screen, a clock and a person at the keyboard.
#pragma once
#include "frontend.h"
#include "win32.h"

#include <string>
#include <utility>
#include <vector>

struct HeadlessOptionsRecord {
    uint8 QuietMessages;    // debugger output is kept without printing it
};
extern HeadlessOptionsRecord HeadlessOptions;
// The program's path as GetModuleFileNameA gives it; empty (the default)
// gives none, so no configuration file is read or written.
extern std::string HeadlessModulePath;
// The latest text sent to the debugger's output (ShowCoreMessage sends every
// core message there).
extern char LastCoreMessage[CORE_MESSAGE_TEXT_SIZE];
// Every debugger output line since the last clear.
extern std::vector<std::string> HeadlessDebugLines;
// The pointer the mouse and Super Scope services answer from.
extern PointerInputRecord &HeadlessPointer;

// The fake clock. It starts at 0 and moves only when a test or a wait lets
// time pass; the multimedia timers that fall due run on the caller's thread.
struct HeadlessClockRecord {
    uint64 Microseconds;
    int64 CounterFrequency;  // performance-counter ticks per second
};
extern HeadlessClockRecord HeadlessClock;
void HeadlessAdvance(uint32 ms);

// The desktop the windows live on.
struct HeadlessDesktopRecord {
    RECT WorkArea;
    int32 Width, Height;
};
extern HeadlessDesktopRecord HeadlessDesktop;

// The client area of a window as the picture shows it (RGB565, width x
// height); null for a window that does not exist.
const uint16 *HeadlessClientImage(HWND window, int32 *width, int32 *height);
// Pictures shown since start.
extern uint32 HeadlessPresents;

// Message boxes are recorded and answered with HeadlessBoxAnswer.
struct HeadlessBox {
    std::string Caption;
    std::string Text;
    UINT Type;
    bool Owned;
};
extern std::vector<HeadlessBox> HeadlessBoxes;
extern int HeadlessBoxAnswer;

// Called each time the message queue looks for events, with how long it
// would wait (0: only a look; INFINITE: nothing is due), so a test can script
// what a person would do. Without a hook, a wait with nothing due ends the
// program as if it were quit.
extern void (*HeadlessPumpHook)(uint32 timeoutMs);

// Opens a cartridge as the program's open command does (LoadRomFile), with
// the checks a runner needs first. The running game's battery RAM is not
// written first (a headless run writes nothing). On failure, false and one
// line saying why in reason.
bool LoadCartridgeFile(const char *path, char *reason, uint32 reasonSize);
// "key: value" lines for the loaded cartridge: title, layout, ROM size, save
// RAM size, chips, video, CRC-32.
void FormatCartridgeInfo(char *out, uint32 size);

// The sound device: absent unless a test makes it available; a test plays
// the device by pulling bytes from it. With Refuses set the device is there
// but will not open (a card that is missing or taken), counted in Refusals.
struct HeadlessAudioRecord {
    uint8 Available;
    uint8 Open;
    uint32 Rate, Channels, Bits;
    uint32 Opens;
    uint8 Refuses;
    uint32 Refusals;
};
extern HeadlessAudioRecord HeadlessAudio;
// What the device plays next: bytes from the playing buffer's play cursor on.
void HeadlessPullAudio(uint8 *out, uint32 bytes);

// Joysticks a test plugs in: index n is WinMM joystick n.
#include "backend.h"
struct HeadlessJoystick {
    HostJoystickInfo Info;
    HostJoystickReading Reading;
    bool Attached;
};
extern std::vector<HeadlessJoystick> HeadlessJoysticks;
// Files dropped on a window: WM_DROPFILES is queued as the system sends it.
void HeadlessDropFiles(HWND window, const std::vector<std::string> &files);
// Where the program last moved the pointer (screen coordinates).
extern POINT HeadlessPointerWarp;
// Whether the system pointer shows (SetCursor and ShowCursor).
extern bool HeadlessPointerShown;

// The open dialog and the folder browser answer from a script: each showing
// takes the first answer (none left: cancelled) and is recorded.
struct HeadlessFileAnswer {
    bool Cancel;
    std::string Path;  // typed into the name field: absolute, or inside the folder shown
    // Picked in the dialog's child template first: (control id, item).
    std::vector<std::pair<int, int>> Choices;
    int Filter;        // 1-based filter chosen first; 0 leaves it
};
extern std::vector<HeadlessFileAnswer> HeadlessFileAnswers;
struct HeadlessFileList {
    int Id;
    std::vector<std::string> Items;
    int Selection;
};
struct HeadlessFileRequest {
    bool Folders;
    std::string Title, Folder, FileName;
    std::vector<std::string> FilterNames, FilterPatterns;
    int Filter;                           // 0-based
    int OptionsTemplate;                  // the child template shown, or 0
    std::vector<std::string> Labels;      // its static texts
    std::vector<HeadlessFileList> Lists;  // its drop-down lists as the hook filled them
};
extern std::vector<HeadlessFileRequest> HeadlessFileRequests;
