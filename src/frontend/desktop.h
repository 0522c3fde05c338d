// Entry points of the desktop program's own parts: start-up and shutdown,
// settings, pacing, display, host services and the window procedure.
#pragma once
#include "gui.h"
#include "input.h"
#include "soundout.h"

#include "filters.h"
#include "frontend.h"
#include "trackaudio.h"

#include <string>
#include <zlib.h>

// Start-up, main loop and shutdown.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
bool CreateMainWindow(HINSTANCE instance);
void ApplyCpuAffinity();
void SetEmulationPriority(DWORD priorityClass, int threadPriority);
LONG WINAPI SilentExceptionFilter(EXCEPTION_POINTERS *exception);
void DetectNtPlatform();
void FatalErrorExit();
void SaveConfigFileAtExit();
void ApplyWindowPlacement();
// The single-instance guard: false when two instances run already (the box
// is shown). The kept handle goes to *mutex.
bool ClaimInstance(HANDLE *mutex);
// The frame semaphore and the two multimedia timers; the box when missing.
void StartFrameTimers();
// The exit sequence after WM_QUIT, up to the release of the core.
void RunExitSequence();
// Puts the running game's files away (at exit and before another game):
// saves its battery RAM and cheats, closes its audio tracks and stops its
// movie, which saves a recording; a file that could not be saved, or was
// left as it is because it could not be read at load, is named in one
// message box. trace, when given, hears each step's name first.
void SaveRunningGameFiles(void (*trace)(const char *step) = nullptr);
// Adds a line for each file the last battery-RAM save did not write (the
// battery file and the chips' own), with its reason.
void AddKeptFileNotes(std::string &text);
// A file not written (%s: its path, then for a failed write the reason).
inline constexpr const char BATTERY_RAM_NOT_SAVED_TEXT[] = "Battery RAM could not be saved to \"%s\": %s";
inline constexpr const char BATTERY_RAM_KEPT_TEXT[] =
    "Battery RAM file \"%s\" could not be read when the game was loaded: it is left as it is, and this "
    "session's save RAM was not saved.";
inline constexpr const char CLOCK_FILE_NOT_SAVED_TEXT[] = "Clock file could not be saved to \"%s\": %s";
inline constexpr const char CLOCK_FILE_KEPT_TEXT[] =
    "Clock file \"%s\" could not be read when the game was loaded: it is left as it is, and this session's "
    "clock was not saved.";
inline constexpr const char SDD1_LOG_NOT_SAVED_TEXT[] = "S-DD1 log could not be saved to \"%s\": %s";
inline constexpr const char SDD1_LOG_KEPT_TEXT[] =
    "S-DD1 log \"%s\" could not be read when the game was loaded: it is left as it is, and this session's new "
    "entries were not saved.";
inline constexpr const char CHEAT_FILE_NOT_SAVED_TEXT[] = "Cheat file \"%s\" could not be saved: %s";
inline constexpr const char CHEAT_FILE_NOT_REMOVED_TEXT[] =
    "Cheat file \"%s\" still holds the cheats deleted this session: it could not be removed: %s";
inline constexpr const char CHEAT_FILE_KEPT_TEXT[] =
    "Cheat file \"%s\" could not be read when the game was loaded: it is left as it is, and this session's "
    "cheats were not saved.";
// Releases what the front end holds after the core (menus, display).
void ShutdownFrontEnd();
// Shows a pending fatal-error box and closes the program; the main loop
// calls it between frames.
void ServiceFatalError();
// The first command-line argument (quotes removed) into out; false if none.
bool FirstCommandLineArgument(const char *commandLine, char *out, uint32 size);
// Every record of the front end back to zero (start-up and tests).
void ResetFrontEndRecords();
// The frame clock from the performance counter's frequency and reading.
void InitFrameClock();

// Records and default settings.
void LoadStartupSettings();
// The five pads and the 18 hot-key slots as a first start has them.
void SetDefaultPadsAndHotKeys();
void BuildWindowSizeTable();
void SelectFullscreenMode();
void DeriveOutputScale();

// Frame timers and pacing.
void CALLBACK FrameTimerTick(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
void CALLBACK SoundTimerTick(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
void UpdateFramePeriod();
void SpinWaitHint();
// The pacing state of the frame end.
struct PacingRecord {
    uint32 SkipRun;
    uint32 SkipCounter;
    uint32 DrawnRun;
    uint8 FrameWaited;
    uint32 SleepMs;
    uint32 OldTimerPhase;
    uint64 FramesRun, FramesDrawn;  // since start, for the debugger's output
};
extern PacingRecord Pacing;
// Frames one frame period was owed when the semaphore held its maximum.
constexpr LONG FRAME_SEMAPHORE_MAXIMUM = 10;

// Display output.
bool InitDirectDraw(HWND window, DWORD windowedStyle, DWORD fullScreenStyle);
bool SetDisplayMode(int32 width, int32 height, int32 depth, bool windowed, bool doubleBuffering);
void InitDirectDrawWithFallback();
void ReleaseDirectDraw();
bool LockSurface(LPDIRECTDRAWSURFACE7 surface, SurfaceDesc *out);
void ClearSurface(LPDIRECTDRAWSURFACE7 surface);
void ClearOffScreen();
// The primary surface and the back buffer cleared (full screen).
void ClearFullScreenSurfaces();
// The renderer's frame, sub-screen and depth buffers zeroed.
void ClearRendererBuffers();
// Before a menu or dialog shows in full screen: the system's surface in
// front, without the palette.
void PrepareForGdi();
// The clipper kept always unless the renderer writes to the screen itself.
void ApplyClipperOption();
int MaskToShift(DWORD mask);
void BuildColourConversion();
bool PresentDirect(int width, int height);
void CentreOutputInWindow(bool forceClipper, int32 width, int32 height);
void PaintMainWindow(HWND window);
void RepresentLastFrame();
void RepaintInactiveWindow();
// Re-centres the output for the current mode; suspending, it also presents
// the last frame again once when a dialog or display change asked for it.
void ResizeOutput(bool suspending);
void ResetDisplayState();
// Rows the renderer may write; a surface drawn into must hold them all.
uint32 RendererRowsNeeded();

// Host services, title and status messages.
const char *GetFileExtension(const char *path);
// Text stored in code page 932 (the name table, cartridge headers, the game
// database) in the system's code page for showing, in shown; the stored text
// itself when it cannot be converted.
const char *ShownFromCp932(const char *cp932, char *shown, int size);
const char *BaseName(const char *path);
// A file in a folder as the system names it: the folder, the separator and
// the name formatted as printf does.
void FormatPathInFolder(char *path, size_t size, const char *folder, char separator, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
void ShowStatusMessage(const char *text, uint32 ms);
void ClearStatusMessages();
void ExpireStatusMessages();
void UpdateWindowTitle();
void UpdateAviTitle();
// A new recording counts its frames for the title from 0.
void ResetAviTitleCount();
void SetTrackAudioPaused(bool pause);
void ControlTrackAudio(int action);
// The settings page's track-audio choices: the mode (UseAudio) and the CD
// drive, with the devices closed, opened and stopped to suit.
void ApplyTrackAudioSettings(uint8 mode, uint8 drive);
// The "Disc Change" hot-key: a game with audio tracks reopens the CD device
// at its next CD-mode pass.
void RequestDiscChange();
struct StatusMessageSlot {
    char Text[256];
    uint32 DeadlineMs;
    uint8 Pending;
};
struct StatusMessagesRecord {
    StatusMessageSlot Title, MenuExit, EraseCursor;
    uint8 StatusTimerOn;
};
extern StatusMessagesRecord StatusMessages;
extern char WindowTitle[512];
const char *NextScreenshotName(const char *extension);
const char *NextSpcName();
const char *ScreenshotSuffix();
const char *SpcSuffix();
bool OpenSnapshotFile(const char *path, bool reading, gzFile *out);
void CloseSnapshotFile(gzFile stream);
extern char ScreenshotFolder[SAVE_FOLDER_SIZE];
extern char SpcFolder[SAVE_FOLDER_SIZE];
extern int32 ScreenshotCounter, SpcCounter;
// The capture commands under the next numbered name; false (with the reason
// in the title) when it failed or all 1000 names are taken.
bool SpcDumpToNextName(bool keepMuted);
// True when a file of that name exists, the name compared without regard
// to case.
bool NumberedNameTaken(const char *path);
bool ScreenshotToNextName();
// Starts recording every presented frame and its sound into path (the
// compression is asked first); false when it could not start.
bool StartAviRecording(const char *path);
// The presented frame (Renderer.MainBuffer at that size) to the recording;
// a change of frame skip or sound format ends the recording instead. A write
// that fails stops the writes: AviStopText says so on the picture and in the
// title, which goes back to the game's.
void RecordAviFrame(int32 width, int32 height);
// Whether a recording runs: a recorder exists and its writes go through.
bool AviRecording();
// A start that failed for a reason (%s: the file, the reason), and a
// recording whose write failed (the frame counted from 1, the reason).
inline constexpr const char AVI_NOT_STARTED_TEXT[] = "AVI recording not started: %s: %s";
inline constexpr const char AVI_STOPPED_TEXT[] = "AVI recording stopped at frame %u: %s";
// The failed write's text until a new recording starts or the stop command
// has shown it; empty when none failed.
extern char AviStopText[CORE_MESSAGE_TEXT_SIZE];

// Window procedure and ROM loading.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool LoadRomFile(const char *path);
// A cartridge path of PATH_TEXT_SIZE bytes or more is refused, with this
// text on the picture and in the title: cut to fit it would name another
// file, or none.
inline constexpr const char PATH_TOO_LONG_TEXT[] = "File path too long (260 bytes or more): not loaded";
// A cartridge the loader refused, on the picture (%s: the file's name, the
// reason).
inline constexpr const char ROM_NOT_LOADED_TEXT[] = "\"%.200s\" not loaded: %s";
// The same for the name the AVI recording command is given.
inline constexpr const char AVI_PATH_TOO_LONG_TEXT[] = "AVI file path too long (260 bytes or more): not recorded";
void ShowLongPathRefusal(const char *text = PATH_TOO_LONG_TEXT);
// True (and the refusal shown) when path does not fit PATH_TEXT_SIZE.
bool RefuseLongPath(const char *path);
// What loading does after the path is noted: the running game put away, the
// image (or, with slotB, the two-slot pair with path as slot A) loaded; a
// single image loaded becomes LastROMFileName.
bool LoadGameImages(const char *path, const char *slotB);
// The nine one-shot load options (ForceHiROM ... ForceNTSC) cleared.
void ClearLoadOptions();
// Cuts a path to its folder ("/" for a file at the root; empty for a bare
// name).
void CutToDirectory(char *path);
// The user code actions (USER_CODE_NEXT_SET ... USER_CODE_ON_OFF); what they
// report shows in the title bar for 2000 ms.
void UserCodeCommand(int action);
void SuspendEmulation(int suspend);

// The state of the window procedure and of the suspend handling.
struct SuspendStateRecord {
    uint8 DisplayChangeActive;
    uint8 MinimizeState;        // 0 normal, 1 minimised, 2 maximise asked while minimised
    uint8 CaptionClickSuspend;
    uint8 InSizeMove;
    uint8 DirectInputPending;   // the first paint initialises the joysticks
    uint8 MouseRecentred;
    uint8 DisplayResetFailed;
    uint8 RepresentRequest;
    uint8 CommandLinePathTooLong;  // the first paint says so
    char RomFileTitle[PATH_TEXT_SIZE];
    // The command line's cartridge until the first paint loads it: only a
    // loaded one becomes LastROMFileName, and so a recent game.
    char CommandLineRom[PATH_TEXT_SIZE];
};
extern SuspendStateRecord SuspendState;
void ResumeIfActiveMode();
void ClearScreenBuffers();
void RedrawOutput();
void ToggleStretch();
int SwitchDisplayMode(int windowed);
void HandleDropFiles(HWND window, HDROP drop);
int PrepareForModal();
void EscapeKeyCommand(HWND window);
void ToggleFullScreen();
void ResetGame(int soft);
// The box of a failed display switch, then the program closes.
void ReportGraphicModeFailure();
void EraseCursorRule();
bool LightGunInUse();
void FillClientBlack(HWND window);
void ApplyPriorityRule();
// Dialog launchers; the dialogs they run are set by the settings and
// database windows (null: nothing to show yet).
void OpenSettingsDialog(HWND window);
void OpenDatabaseWindow(HWND window);
void OpenMultiCartWindow(HWND window);
extern void (*ShowSettingsSheetHook)(HWND);
extern void (*ShowDatabaseWindowHook)(HWND);
extern void (*ShowMultiCartWindowHook)(HWND);
// After the settings sheet: the display made again with the new filter and
// the sound output from the new sound mode's row, as the sheet asked.
void ApplySettingsSheetRequests();
void UpdateMainMenuState();
// The menu commands: true when the identifier is one of them.
bool RunMenuCommand(HWND window, WORD id);
// Re-creates the display output after a display setting changed.
void ApplyDisplaySettings();
// The open-ROM command in its modes: OPEN_ROM_MENU, OPEN_ROM_KEY (Ctrl+O),
// OPEN_ROM_DATABASE (the database window), OPEN_ROM_SLOT_A/B (choose a slot's
// image), OPEN_ROM_TWO_SLOTS (load the two slots' images).
enum : int {
    OPEN_ROM_MENU, OPEN_ROM_KEY, OPEN_ROM_DATABASE, OPEN_ROM_SLOT_A, OPEN_ROM_SLOT_B, OPEN_ROM_TWO_SLOTS,
};
void OpenRomCommand(HWND window, int mode = OPEN_ROM_MENU);
// The open dialogs (the file buffer and title of PATH_TEXT_SIZE bytes);
// non-zero when a file was chosen. Cancelling clears the one-shot load
// options. slot 1 or 2 gives the two-slot window's titles, without them.
BOOL ChooseRomFile(HWND owner, char *file, char *title, const char *folder);
BOOL ChooseRomFileForSlot(HWND owner, char *file, char *title, const char *folder, int slot);
UINT_PTR CALLBACK OpenDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The recent-cartridge list and its popup in the File menu.
void UpdateRecentRomMenu();
bool IsDuplicateRecentEntry(int index);
void RecentRomCaption(int index, const char *path, char *out, size_t size);
// Window helpers. EnableImeForWindow: the system's result, or 1 without its
// input-method library. CentreInWorkArea: the top-left corner (a static
// pair) of a window of that size centred in the desktop's work area.
// FindLastCharSjis: the last character outside double-byte pairs, or null.
// ExpandLongPathName: the path with each part's long name; 0 when the file
// does not exist or the result has size bytes or more.
int EnableImeForWindow(HWND window, BOOL enable);
const POINT *CentreInWorkArea(int32 width, int32 height);
const char *FindLastCharSjis(const char *text, char character);
int ExpandLongPathName(const char *path, char *buffer, uint32 size);
// The hot-key actions of the function codes the input poll sends.
void RunHotKeyCommand(uint32 function);
void InstallHotKeyActions();
// Switches the interface between English and Japanese (Japanese systems).
void ToggleUiLanguage(HWND window);
// The slot items of the save and load popups, with their files' times.
void UpdateSaveSlotMenu();
const char *SlotFileTimeText(const char *path);
// The keyboard table's actions, in the table's order; the argument is the
// slot (1-9) of the two function-key actions.
enum KeyboardAction : uint8 {
    KEY_ESCAPE, KEY_TURBO_SKIP_UP, KEY_VOLUME_UP, KEY_TURBO_SKIP_DOWN, KEY_VOLUME_DOWN, KEY_SETTINGS,
    KEY_DATABASE, KEY_SHOW_FPS, KEY_CHEATS, KEY_STRETCH, KEY_MUTE, KEY_OPEN_ROM, KEY_HARD_RESET, KEY_SOFT_RESET,
    KEY_UI_LANGUAGE, KEY_ZST_LOAD, KEY_FREEZE_SAVE, KEY_FREEZE_LOAD,
};
// Keyboard-table actions that the hot-key and menu commands fill in.
extern void (*KeyboardCommandHook)(int command, int argument);
void RunKeyboardCommand(int command, int argument);

// The actions the menus, the hot keys and the keyboard share. A status
// text shows in Japanese only with the Japanese interface in a window.
void ShowStatusText(const char *english, const char *japanese);
// Snapshot slots 1-9 (".000" to ".008").
enum : uint8 { SLOT_SAVE, SLOT_LOAD };
void FreezeSlotCommand(uint8 kind, int slot);
bool SlotSnapshotExists(int slot);
void ZstStateCommand();
void ToggleCheatsCommand();
void ToggleMuteCommand();
enum : uint8 { CYCLE_PALETTE, CYCLE_SCAN_LINES };
void CyclePaletteCommand(uint8 which);
void SpcDumpCommand();
void TakeScreenshot();
void ShowVolumeCommand();
void ChangeVolumeCommand(bool up);
void ToggleTurboCommand();
void ChangeTurboSkipCommand(bool up);
void ChangeGameSpeedCommand(bool show);
void SelectGameSpeedCommand(bool up);
// The ticks per frame of a game-speed step (0 turbo, 1-12) for the
// counter frequency; 0 for step 0 and steps out of range.
int64 GameSpeedTicks(int step, int64 frequency, bool pal);
// The movie of the current slot: 0 record, 1 play, 2 stop, 3 resume load,
// 4 resume save, 5 stop and resume load, 6 add record, 7 next slot.
void MovieCommand(int action);
// Asks for the AVI file, starting in folder, and starts recording into it.
void StartAviRecordingCommand(const char *folder);
// AVI Record Stop: stops the recording; one whose write had failed says so
// in a box.
void StopAviRecordingCommand();
// The controller device of a device command (0-5) and its status text.
void SetControllerDevice(int32 device);
// The hot-key actions (run for HOTKEY_COMMAND_ID with the function code).
extern void (*HotKeyCommandHook)(uint32 function);
// The Super Scope's turbo switch and pause request, set by the hot keys;
// the scope reads them as its buttons 2 and 3 beside the pointer's buttons.
struct ScopeSwitchesRecord {
    uint8 Turbo, Pause;
};
extern ScopeSwitchesRecord ScopeSwitches;

// Services of the neighbouring subsystems, in their least form here.
void LoadConfigFile();
void SaveConfigFile();
void StopAviRecording();
void InitMovieSlotSuffixes();
void UpdateTurboMasks();
void ReleaseDirectInputJoysticks();
