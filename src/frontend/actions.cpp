// The actions that the menus, the hot keys and the keyboard share: snapshot
// slots, the replay movie of the current slot, game speed and turbo, volume,
// mute, cheats, the colour cycles and the captures. Each reports its result
// as a status text of 2000 ms.
#include "desktop.h"

#include "apu.h"
#include "avirecord.h"
#include "controls.h"
#include "files.h"
#include "codes.h"
#include "gfx.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"
#include "snapshot.h"

#include <cstdio>
#include <cstring>

void ShowStatusText(const char *english, const char *japanese)
{
    const bool japaneseText = IsJapaneseUi() && DisplayState.Windowed && japanese;
    ShowStatusMessage(japaneseText ? japanese : english, 2000);
}

namespace {

// A command of the game's file: a game is loaded and it is not paused in
// full-screen mode (where the menu is the only way back).
bool FileCommandAllowed() { return !GuiState.Idle && !(GuiState.Paused && !DisplayState.Windowed); }

// After a file action the emulation resumes, or stays silent when paused.
void ResumeAfterFileAction()
{
    if (GuiState.Paused)
        SetSoundMute(true);
    else
        SuspendEmulation(0);
}

// The snapshot of a slot: ".000" for slot 1 up to ".008" for slot 9.
void SlotExtension(int slot, char (&out)[8]) { snprintf(out, sizeof out, ".%03d", slot - 1); }

}  // namespace

bool SlotSnapshotExists(int slot)
{
    if (slot < 1 || slot > 9)
        return false;
    char extension[8];
    SlotExtension(slot, extension);
    const DWORD attributes = GetFileAttributesA(BuildFileName(extension));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void FreezeSlotCommand(uint8 kind, int slot)
{
    if (slot < 1 || slot > 9 || !FileCommandAllowed())
        return;
    char extension[8];
    SlotExtension(slot, extension);
    // As long as any name BuildFileName makes: a long path is never cut
    // down to the name of another file.
    char path[FILE_NAME_BUFFER_SIZE];
    snprintf(path, sizeof path, "%s", BuildFileName(extension));
    SuspendEmulation(1);
    const bool ok = kind == SLOT_LOAD ? UnfreezeGame(path) : FreezeGame(path);
    ResumeAfterFileAction();
    if (ok && kind == SLOT_SAVE)
        UpdateSaveSlotMenu();
    char text[32];
    if (ok)
        snprintf(text, sizeof text, "Slot #%d %s", slot, kind == SLOT_LOAD ? "loaded" : "saved");
    else
        snprintf(text, sizeof text, "Error!");
    ShowStatusMessage(text, 2000);
}

void ZstStateCommand()
{
    if (MovieActive() || GuiState.Idle)
        return;
    char path[FILE_NAME_BUFFER_SIZE];
    snprintf(path, sizeof path, "%s", BuildFileName(".zst"));
    SuspendEmulation(1);
    const bool ok = UnfreezeGame(path);
    ResumeAfterFileAction();
    ShowStatusMessage(ok ? ".ZST (Loaded)" : "Error!", 2000);
}

void ToggleCheatsCommand()
{
    Settings.ApplyCheats = !Settings.ApplyCheats;
    if (Settings.ApplyCheats)
        ShowStatusText("Cheat code on", "チートコード有効");
    else
        ShowStatusText("Cheat code off", "チートコード無効");
}

void ToggleMuteCommand()
{
    Settings.MuteSound = !Settings.MuteSound;
    FrontSettings.MuteSoundCopy = Settings.MuteSound;
    if (Settings.MuteSound)
        ShowStatusText("Mute Sound", "サウンドバッファプレイ オフ");
    else
        ShowStatusText("Dis Mute Sound", "サウンドバッファプレイ オン");
}

void CyclePaletteCommand(uint8 which)
{
    static constexpr const char *PALETTES[7] = {"Normal", "Bright", "TOV Custom 1", "TOV Custom 2",
                                                "Glay",   "Sepia",  "Revers"};
    static constexpr const char *DENSITIES[7] = {"100%", "75%", "50%", "25%", "15%", "5%", "0%"};
    const bool palette = which == CYCLE_PALETTE;
    int16 &value = palette ? FrontOptions.SoftRenderColor : FrontOptions.ScanLinesEffect;
    value = (int16)(value + 1 > 7 || value < 0 ? 1 : value + 1);
    char text[64];
    snprintf(text, sizeof text, palette ? "Color Palette Change [%s]" : "ScanLines Change [%s]",
             (palette ? PALETTES : DENSITIES)[value - 1]);
    ShowStatusMessage(text, 2000);
    BuildColourConversion();
}

void SpcDumpCommand()
{
    if (GuiState.Idle)
        return;
    SpcDumpToNextName(GuiState.Paused || (GuiState.Fullscreen && DisplayState.Windowed));
}

void TakeScreenshot()
{
    if (GuiState.Idle)
        return;
    SuspendEmulation(1);
    SuspendState.DisplayChangeActive = 1;
    ScreenshotToNextName();
    SuspendState.DisplayChangeActive = 0;
    SuspendEmulation(0);
}

void ShowVolumeCommand()
{
    int16 &level = PortOptions.VolumeLevel;
    level = (int16)(level >= 5 || level < 1 ? 1 : level + 1);
    char text[40];
    snprintf(text, sizeof text, "Change Volume - #%d ", level);
    ShowStatusMessage(text, 2000);
}

void ChangeVolumeCommand(bool up)
{
    int16 &level = PortOptions.VolumeLevel;
    if (up && level <= 4)
        level++;
    else if (!up && level > 1)
        level--;
    char english[40], japanese[48];
    snprintf(english, sizeof english, "Level %d %s", level, up ? "Volume Up" : "Volume Down");
    snprintf(japanese, sizeof japanese, "Level %d %s", level, up ? "ボリュームUp" : "ボリュームDown");
    ShowStatusText(english, japanese);
}

void ToggleTurboCommand()
{
    Settings.TurboActive = !Settings.TurboActive;
    UpdateFramePeriod();
    FrontSettings.SpeedChanged = Settings.TurboActive;
    if (Settings.TurboActive) {
        char english[48], japanese[64];
        snprintf(english, sizeof english, "Turbo Mode on (Skip %u)", Settings.TurboSkipFrames);
        snprintf(japanese, sizeof japanese, "ターボモード オン (スキップ %u)", Settings.TurboSkipFrames);
        ShowStatusText(english, japanese);
    } else {
        ShowStatusText("Turbo Mode off", "ターボモード オフ");
    }
}

void ChangeTurboSkipCommand(bool up)
{
    uint32 &skip = Settings.TurboSkipFrames;
    if (up && skip < 15)
        skip++;
    else if (!up && skip > 1)
        skip--;
    char english[40], japanese[64];
    snprintf(english, sizeof english, "TurboSkipFrames %u", skip);
    snprintf(japanese, sizeof japanese, "ターボスキップフレーム %u", skip);
    ShowStatusText(english, japanese);
}

// ---------------------------------------------------------------------------
// Game speed
// ---------------------------------------------------------------------------

namespace {

constexpr int GAME_SPEED_STEPS = 13;
// Percent of normal speed by step; step 0 is the frame-skip turbo.
constexpr int SPEED_PERCENT[GAME_SPEED_STEPS] = {0, 125, 150, 175, 200, 250, 300, 500, 1000, 25, 50, 75, 90};

// The speed commands act only with the standard frame timings and while no
// AVI recording takes the frames.
bool GameSpeedAllowed()
{
    return Settings.NTSCtiming == 16 && Settings.PALtiming == 20 && !GuiState.AviRecorder;
}

void ApplySpeedStep(int step)
{
    if (step == 0) {
        Settings.TurboActive = 1;
        UpdateFramePeriod();
        return;
    }
    const int64 ticks = GameSpeedTicks(step, FrameClock.Frequency, Settings.IsPal != 0);
    if (ticks > 0)
        FrameClock.TicksPerFrame = ticks;
}

void ShowSpeed(const char *prefix, int percent)
{
    char text[64];
    if (percent == 0)
        snprintf(text, sizeof text, "%s/ Frame Skip Turbo", prefix);
    else
        snprintf(text, sizeof text, "%s%d %%", prefix, percent);
    ShowStatusMessage(text, 2000);
}

int SelectedPercent() { return FrontSettings.Speedflag < GAME_SPEED_STEPS ? SPEED_PERCENT[FrontSettings.Speedflag] : 100; }

}  // namespace

int64 GameSpeedTicks(int step, int64 frequency, bool pal)
{
    if (step < 1 || step >= GAME_SPEED_STEPS)
        return 0;
    // Frames per second at this speed: 60 (50) x percent / 100; the PAL
    // values with a half are divided in floating point.
    const double framesPerSecond = (pal ? 50.0 : 60.0) * SPEED_PERCENT[step] / 100.0;
    return (int64)((double)frequency / framesPerSecond);
}

void ChangeGameSpeedCommand(bool show)
{
    if (!GameSpeedAllowed())
        return;
    FrontSettings.SpeedChanged = !FrontSettings.SpeedChanged;
    Settings.TurboActive = 0;
    const bool on = FrontSettings.SpeedChanged;
    if (!on)
        UpdateFramePeriod();
    else
        ApplySpeedStep(FrontSettings.Speedflag < GAME_SPEED_STEPS ? FrontSettings.Speedflag : 0);
    if (show)
        ShowSpeed("Change Game Speed ", on ? SelectedPercent() : 100);
}

void SelectGameSpeedCommand(bool up)
{
    if (!GameSpeedAllowed())
        return;
    uint8 &step = FrontSettings.Speedflag;
    if (up)
        step = (uint8)(step > 11 ? 0 : step + 1);
    else
        step = (uint8)(step == 0 || step > 12 ? 12 : step - 1);
    Settings.TurboActive = 0;
    if (!FrontSettings.SpeedChanged) {
        UpdateFramePeriod();
        ShowSpeed("Select Game Speed ", SPEED_PERCENT[step]);
        return;
    }
    ApplySpeedStep(step);
    ShowSpeed("Change Game Speed ", SPEED_PERCENT[step]);
}

// ---------------------------------------------------------------------------
// The replay movie of the current slot
// ---------------------------------------------------------------------------

namespace {

// The four files of a slot: ".m0s" (the movie's snapshot), ".m0t" (the
// movie), ".r0s" and ".r0t" (the resume point's snapshot and movie).
void MovieFileName(char kind, char what, char (&out)[FILE_NAME_BUFFER_SIZE])
{
    char extension[8];
    snprintf(extension, sizeof extension, ".%c%d%c", kind, MovieState.Slot % 10, what);
    snprintf(out, sizeof out, "%s", BuildFileName(extension));
}

void ForceDrawnFrame()
{
    PPU.RenderThisFrame = 1;
    Pacing.SkipRun = 0;
}

bool Recording() { return MovieState.State == MOVIE_RECORDING; }
bool Playing() { return MovieState.State == MOVIE_PLAYING; }

void MovieText(const char *whileRecording, const char *whilePlaying)
{
    if (Recording())
        ShowStatusMessage(whileRecording, 2000);
    else if (Playing())
        ShowStatusMessage(whilePlaying, 2000);
}

// A movie that could not be saved: its file and the reason, on the picture
// and in the title.
void SayMovieNotSaved(const char *path, int error)
{
    const char *text = MovieNotSavedText(path, error);
    ShowCoreMessage(4, 0, text);
    ShowStatusMessage(text, 2000);
}

// The resume snapshot saved or loaded, with the usual suspend around it; a
// failure ends the movie.
bool ResumeSnapshot(uint8 kind)
{
    if (!FileCommandAllowed())
        return false;
    char path[FILE_NAME_BUFFER_SIZE];
    MovieFileName('r', 's', path);
    SuspendEmulation(1);
    bool ok;
    if (kind == SLOT_LOAD) {
        // Movie snapshots always carry the save RAM.
        const uint8 normal = Settings.NormalSnap;
        Settings.NormalSnap = 1;
        ok = UnfreezeGame(path);
        Settings.NormalSnap = normal;
    } else {
        ok = FreezeGame(path);
    }
    ResumeAfterFileAction();
    if (ok) {
        if (kind == SLOT_LOAD)
            MovieState.LoadFailed = 0;
        return true;
    }
    ShowStatusMessage("Error!", 2000);
    MovieState.State = 0;
    MovieState.LoadFailed = 1;
    return false;
}

// Back to the resume point of the slot: its snapshot, then its movie and
// the movie's state, which says whether it records or plays from there.
bool ReloadResumePoint()
{
    ForceDrawnFrame();
    if (!ResumeSnapshot(SLOT_LOAD))
        return false;
    char resume[FILE_NAME_BUFFER_SIZE], movie[FILE_NAME_BUFFER_SIZE];
    MovieFileName('r', 't', resume);
    MovieFileName('m', 't', movie);
    if (!LoadMovieFile(resume) || !TransferMovieState(1)) {
        ShowStatusMessage("Error!", 2000);
        MovieState.State = 0;
        return false;
    }
    TransferMovieState(2);
    // A recording resumed here is saved to the slot's movie when it stops.
    SetMovieFilePath(movie);
    return true;
}

// Saves the resume point (snapshot, then the movie with its state) and goes
// back to it; mode 4 first cuts a playback to go on recording from here.
bool SaveResumePoint(int transferMode)
{
    ForceDrawnFrame();
    if (!ResumeSnapshot(SLOT_SAVE))
        return false;
    if (!TransferMovieState(transferMode)) {
        ShowStatusMessage("Error!", 2000);
        return false;
    }
    char resume[FILE_NAME_BUFFER_SIZE];
    MovieFileName('r', 't', resume);
    if (!SaveMovieFile(resume)) {
        SayMovieNotSaved(resume, errno);
        return false;
    }
    return ReloadResumePoint();
}

// Whether a recording's file can be written where it is, as the write will
// find it (a read-only file, a folder that may not be written or is not
// there): a temporary is made beside it and removed. Otherwise the
// snapshot's text for why, on the picture and in the title.
bool RecordingFileWritable(const char *path)
{
    PendingFile probe;
    if (BeginFile(probe, path)) {
        std::fclose(probe.File);
        std::remove(probe.TempPath);
        return true;
    }
    ShowSnapshotWriteFailure(path, errno);
    ShowStatusMessage(CoreMessageText, 2000);
    return false;
}

// Record (true) or play from the slot's movie snapshot.
void StartSlotMovie(bool record)
{
    if (!FileCommandAllowed())
        return;
    ForceDrawnFrame();
    char snapshot[FILE_NAME_BUFFER_SIZE], movie[FILE_NAME_BUFFER_SIZE];
    MovieFileName('m', 's', snapshot);
    MovieFileName('m', 't', movie);
    // A recording that could not keep its files never starts: the game is
    // not reset for it.
    if (record && (!RecordingFileWritable(snapshot) || !RecordingFileWritable(movie)))
        return;
    SuspendEmulation(1);
    const bool ok = record ? StartMovieRecording(snapshot, movie) : StartMoviePlayback(snapshot, movie);
    ResumeAfterFileAction();
    if (!ok) {
        ShowStatusMessage("Error!", 2000);
        return;
    }
    SetMovieFilePath(movie);
    ShowStatusMessage(record ? "Movie Rec Start" : "Movie Play Start", 2000);
}

}  // namespace

void MovieCommand(int action)
{
    const bool running = MovieActive();
    // A built-in code changes the game under the movie: no movie starts
    // while one is on, and only a running movie is driven then.
    if (CodeState.On && (action <= 1 || (action <= 6 && !running)))
        return;
    switch (action) {
    case 0:
        if (!running)
            StartSlotMovie(true);
        return;
    case 1:
        if (!running)
            StartSlotMovie(false);
        return;
    case 2:
        MovieText("Movie Rec Stop", "Movie Play Stop");
        if (!StopMovie())
            SayMovieNotSaved(MovieFilePath(), errno);
        return;
    case 5: {
        // The recording lost is said over the load's own text.
        const bool saved = StopMovie();
        const int error = errno;
        const bool reloaded = ReloadResumePoint();
        if (!saved)
            SayMovieNotSaved(MovieFilePath(), error);
        else if (reloaded)
            MovieText("Movie Rec Resume Load", "Movie Play Resume Load");
        return;
    }
    case 3:
        if (ReloadResumePoint())
            MovieText("Movie Rec Resume Load", "Movie Play Resume Load");
        return;
    case 4:
        if (SaveResumePoint(0))
            MovieText("Movie Rec Resume Save", "Movie Play Resume Save");
        return;
    case 6:
        if (Playing() && SaveResumePoint(4) && Recording())
            ShowStatusMessage("Movie Add Record", 2000);
        return;
    case 7: {
        MovieState.Slot = (uint8)((MovieState.Slot + 1) % 10);
        char text[32];
        snprintf(text, sizeof text, "Change Movie Slot #%d ", MovieState.Slot);
        ShowStatusMessage(text, 2000);
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// Controller devices
// ---------------------------------------------------------------------------

void SetControllerDevice(int32 device)
{
    struct DeviceText {
        const char *English, *Japanese;
    };
    static constexpr DeviceText TEXTS[6] = {
        {"Multiplayer 5 on #0", "Multiplayer 5 オン #0"}, {"Joypad on #0", "Joypad オン #0"},
        {"Mouse on #1", "Mouse オン #1"},                 {"Mouse on #0", "Mouse オン #0"},
        {"Superscope on #1", "Superscope オン #1"},       {"Justifier on #0", "Justifier オン #0"},
    };
    if (device < 0 || device > 5)
        return;
    ControllerState.Type = device;
    ShowStatusText(TEXTS[device].English, TEXTS[device].Japanese);
    if (device <= CONTROLLER_MOUSE_PORT2) {
        if (!GuiState.Suspended)
            ShowStatusMessage("EraseMouseCursor", 1000);
    } else {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
}

// ---------------------------------------------------------------------------
// AVI recording
// ---------------------------------------------------------------------------

void StopAviRecordingCommand()
{
    char text[sizeof AviStopText];
    snprintf(text, sizeof text, "%s", AviStopText);
    AviStopText[0] = 0;
    StopAviRecording();
    if (text[0] && PrepareForModal()) {
        MessageBoxA(GuiState.MainWindow, text, "TamrikW", MB_OK | MB_ICONWARNING);
        ResumeIfActiveMode();
    }
}

void StartAviRecordingCommand(const char *folder)
{
    if (GuiState.Paused || GuiState.Idle || GuiState.AviRecorder || !folder)
        return;
    if (!PrepareForModal())
        return;
    SuspendEmulation(1);
    SuspendState.DisplayChangeActive = 1;
    // The dialog starts in the folder, with an empty name.
    char initial[PATH_TEXT_SIZE + 2];
    const size_t length = strlen(folder);
    const char *separator = length && folder[length - 1] != '/' && folder[length - 1] != '\\' ? "/" : "";
    const int written = snprintf(initial, sizeof initial, "%s%s", folder, separator);
    char file[PATH_TEXT_SIZE] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GuiState.MainWindow;
    ofn.lpstrFilter = "AVI File\0*.avi\0All files(*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = written >= 0 && (size_t)written < sizeof initial ? initial : nullptr;
    ofn.lpstrDefExt = "avi";
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (GetSaveFileNameA(&ofn)) {
        if (!StartAviRecording(file)) {
            ShowStatusText("Error!", "エラー!");
            // A cancelled compression choice is the player's own; any other
            // failure is said with its reason.
            if (AviError) {
                char text[CORE_MESSAGE_TEXT_SIZE];
                snprintf(text, sizeof text, AVI_NOT_STARTED_TEXT, file, FileErrorText(AviError));
                MessageBoxA(GuiState.MainWindow, text, "TamrikW", MB_OK | MB_ICONWARNING);
            }
        }
    } else if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
        // A name that does not fit is not cut to one that would name
        // another file.
        ShowLongPathRefusal(AVI_PATH_TOO_LONG_TEXT);
    }
    SuspendState.DisplayChangeActive = 0;
    ResumeIfActiveMode();
    EraseCursorRule();
}
