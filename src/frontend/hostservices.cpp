// Host services for the cores and the save files: per-game file names,
// message sinks, snapshot streams, numbered screenshot and sound-dump names,
// the graphics-pack folder; and the window title with its timed status texts.
// Every name service returns its own static buffer, valid until its next call.
#include "cheats.h"
#include "desktop.h"

#include "frontend.h"
#include "gamefix.h"
#include "gfx.h"
#include "memmap.h"
#include "movie.h"
#include "romname.h"
#include "files.h"
#include "settings.h"
#include "snapshot.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <string>
#include <vector>
#include <cstdio>
#include <cstring>
#include <zlib.h>

// Builds file names from the loaded ROM's path and drives the window title and its timed texts.
// The name builders split Memory.RomFileName through SplitRomName, then put the base name into a
// configured folder or, when that folder's text is empty, behind the ROM's own folder part. Timed
// texts go into three slots of StatusMessages, which share one window timer; ExpireStatusMessages
// acts on slots past their deadline and stops the timer once none is pending. The rest saves the
// running game's files and switches track audio between CD and WAVE. The static name buffers are
// shared between calls, so a name needed for longer has to be copied.
char CoreMessageText[CORE_MESSAGE_TEXT_SIZE];
char SaveFolder[SAVE_FOLDER_SIZE];
StatusMessagesRecord StatusMessages;
// The lasting title that timed texts cover for a while and SetTitleNow(WindowTitle) brings back;
// UpdateWindowTitle rebuilds it.
char WindowTitle[512] = "Tamrikov VL' for Windows";
// Folders of the numbered screenshots and sound dumps; empty: beside the ROM.
char ScreenshotFolder[SAVE_FOLDER_SIZE];
char SpcFolder[SAVE_FOLDER_SIZE];
// Hold the number chosen by the latest search, which ScreenshotSuffix and SpcSuffix read
// afterwards.
int32 ScreenshotCounter, SpcCounter;
char ScreenshotExtension[256] = ".bmp";

namespace {

// ShowStatusMessage compares its text with these two strings to pick a slot; a match starts a
// timed action and never reaches the title bar.
constexpr const char *MENU_EXIT_TEXT = "DuvoDeriZivi";
constexpr const char *ERASE_CURSOR_TEXT = "EraseMouseCursor";

// The text shown on the picture outlives the core's formatting buffer.
char ShownCoreMessage[CORE_MESSAGE_TEXT_SIZE];

// The ROM's base name without extension, and the length of its folder part.
void SplitRomName(const char **base, size_t *baseLength, size_t *folderLength)
{
    // Nothing is copied: base points into Memory.RomFileName and runs on into the extension, so
    // callers must print it with "%.*s" and the length. "C:\roms\game.v2.smc" gives base length 7
    // ("game.v2") and folder length 8.
    const char *rom = Memory.RomFileName;
    const char *b = BaseName(rom);
    // A plain strrchr is enough here: '.' is 0x2E, below 0x40, the lowest trail byte of a two-byte
    // character. Searching from b keeps a dot in a folder name out.
    const char *dot = strrchr(b, '.');
    *base = b;
    *baseLength = dot ? (size_t)(dot - b) : strlen(b);
    *folderLength = (size_t)(b - rom);
}

}  // namespace

// Names are compared without regard to case, so "game_000.PNG" takes
// "_000" as "game_000.png" does.
bool NumberedNameTaken(const char *path)
{
    WIN32_FIND_DATAA data;
    const HANDLE found = FindFirstFileA(path, &data);
    // Any failed lookup, a missing folder included, reads as a free name; a folder of that name
    // counts as taken.
    if (found == INVALID_HANDLE_VALUE)
        return false;
    FindClose(found);
    return true;
}

namespace {

// ROM name + "_NNN" + extension in folder (else beside the ROM); the first
// number from 0 whose file does not exist, 999 at most.
const char *NextNumberedName(char *path, size_t size, const char *folder, const char *ext, int32 *counter)
{
    const char *base;
    size_t baseLength, folderLength;
    SplitRomName(&base, &baseLength, &folderLength);
    // The search restarts at 0 on each call, so gaps are filled: with _000 and _002 on disk the
    // result is _001.
    for (*counter = 0;; (*counter)++) {
        if (folder[0])
            FormatPathInFolder(path, size, folder, PATH_SEPARATOR, "%.*s_%03d%s", (int)baseLength, base,
                               (int)*counter, ext);
        else
            snprintf(path, size, "%.*s_%03d%s", (int)(folderLength + baseLength), Memory.RomFileName,
                     (int)*counter, ext);
        // At 999 the name is returned without a look at the disk, which ends the loop even when
        // all numbers are taken.
        if (*counter >= 999 || !NumberedNameTaken(path))
            return path;
    }
}

// Full screen has no title to set, so the call does nothing there. WindowTitle stays untouched and
// can be restored later.
void SetTitleNow(const char *text)
{
    if (DisplayState.Windowed && GuiState.MainWindow)
        SetWindowTextA(GuiState.MainWindow, text);
}

void StartStatusTimer()
{
    // The flag keeps a second message from restarting the running timer. Without a window it stays
    // 0, so a later message can still start the timer.
    if (!StatusMessages.StatusTimerOn && GuiState.MainWindow) {
        SetTimer(GuiState.MainWindow, STATUS_TIMER_ID, 100, nullptr);
        StatusMessages.StatusTimerOn = 1;
    }
}

// Overwrites what the slot held and starts its time anew, so a newer text replaces an older one
// instead of queueing.
void SetSlot(StatusMessageSlot &slot, const char *text, uint32 ms)
{
    snprintf(slot.Text, sizeof slot.Text, "%s", text);
    slot.DeadlineMs = timeGetTime() + ms;
    slot.Pending = 1;
}

bool SlotExpired(const StatusMessageSlot &slot, DWORD now)
{
    // The signed difference survives the wrap of the 32-bit millisecond clock. With a deadline of
    // 0x10 and now at 0xFFFFFFF0 it is -32, not yet due; at 0x20 it is 16, due. This holds for
    // delays below 2^31 ms.
    return slot.Pending && (int32)(now - slot.DeadlineMs) >= 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

void FormatPathInFolder(char *path, size_t size, const char *folder, char separator, const char *format, ...)
{
    // The folder is written separately from the caller's format, so a percent sign in a folder
    // name is not taken as a conversion.
    const int used = snprintf(path, size, "%s%c", folder, separator);
    // When the folder alone fills the buffer, stopping here keeps size - used from wrapping to a
    // huge length; path then holds the cut folder text.
    if (used < 0 || (size_t)used >= size)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(path + used, size - (size_t)used, format, args);
    va_end(args);
}

// For "C:\roms\game.smc", ".srm" gives "C:\roms\game.srm", or "game.srm" inside SaveFolder when
// one is set. A null ext gives the name without an extension.
const char *BuildFileName(const char *ext)
{
    static_assert(FILE_NAME_BUFFER_SIZE >= SAVE_FOLDER_SIZE + ROM_PATH_SIZE + 64, "BuildFileName buffer");
    static char path[FILE_NAME_BUFFER_SIZE];
    const char *base;
    size_t baseLength, folderLength;
    SplitRomName(&base, &baseLength, &folderLength);
    if (!ext)
        ext = "";
    if (SaveFolder[0])
        FormatPathInFolder(path, sizeof path, SaveFolder, PATH_SEPARATOR, "%.*s%s", (int)baseLength, base, ext);
    else
        snprintf(path, sizeof path, "%.*s%s", (int)(folderLength + baseLength), Memory.RomFileName, ext);
    return path;
}

// The result includes the dot and is in lower case: "Game.SMC" gives ".smc". Null means no path,
// no dot in the last component, or an extension of 256 bytes or more.
const char *GetFileExtension(const char *path)
{
    static char ext[256];
    if (!path)
        return nullptr;
    const char *name = BaseName(path);
    // Looked for in the last component only: a dot in a folder name is not
    // an extension.
    const char *dot = strrchr(name, '.');
    if (!dot || strlen(dot) >= sizeof ext)
        return nullptr;
    size_t i = 0;
    // tolower takes an unsigned char value; a byte from 0x80 up passed as a negative char would be
    // undefined.
    for (; dot[i]; i++)
        ext[i] = (char)tolower((unsigned char)dot[i]);
    ext[i] = 0;
    return ext;
}

// Returns a pointer into path, just behind the last separator; a path that ends in a separator
// gives an empty string. The scan goes forward because whether a byte is a trail byte depends on
// the bytes before it.
const char *BaseName(const char *path)
{
    if (!path)
        return nullptr;
    const char *base = path;
    for (const unsigned char *p = (const unsigned char *)path; *p; p++) {
        const bool lead = (*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC);
        // In code page 932 the bytes 0x83 0x5C are one character although 0x5C alone is a
        // backslash. Reading p[1] stays within the string: a lead byte at the end meets the
        // terminator, which is in neither range, and counts as a single byte.
        if (lead && ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFC))) {
            p++;  // a two-byte character: its trail byte is no separator
            continue;
        }
        if (*p == '/' || *p == '\\')
            base = (const char *)p + 1;
    }
    return base;
}

const char *NextScreenshotName(const char *extension)
{
    static char path[FILE_NAME_BUFFER_SIZE];
    // Kept in lower case beyond this call, because ScreenshotSuffix must name the same extension
    // as the file just chosen.
    snprintf(ScreenshotExtension, sizeof ScreenshotExtension, "%s", extension ? extension : "");
    for (char *c = ScreenshotExtension; *c; c++)
        *c = (char)tolower((unsigned char)*c);
    return NextNumberedName(path, sizeof path, ScreenshotFolder, ScreenshotExtension, &ScreenshotCounter);
}

const char *NextSpcName()
{
    static char path[FILE_NAME_BUFFER_SIZE];
    return NextNumberedName(path, sizeof path, SpcFolder, ".spc", &SpcCounter);
}

// Describes the name NextScreenshotName chose last, so it belongs after that call; before the
// first one it gives "_000.bmp" by default.
const char *ScreenshotSuffix()
{
    static char text[300];
    snprintf(text, sizeof text, "_%03d%s", (int)ScreenshotCounter, ScreenshotExtension);
    return text;
}

const char *SpcSuffix()
{
    static char text[16];
    snprintf(text, sizeof text, "_%03d.spc", (int)SpcCounter);
    return text;
}

const char *GetGraphicsPackFolder()
{
    static char path[FILE_NAME_BUFFER_SIZE];
    struct PackFolder {
        const char *Title;
        const char *Folder;
    };
    static constexpr PackFolder FOLDERS[] = {
        {"SUPER POWER LEAG 4   ", "SPL4-SP7"},
        {"MOMOTETSU HAPPY      ", "SMHT-SP7"},
        {"HU TENGAI MAKYO ZERO ", "FEOEZSP7"},
        {"JUMP TENGAIMAKYO ZERO", "SJUMPSP7"},
    };
    const char *folder = "MISC-SP7";
    // 0xFFC0 is where a HiROM cartridge header holds its 21-byte title. The title is padded with
    // spaces and has no terminator, hence memcmp over exactly 21 bytes. Without a match, or with
    // no ROM loaded, the general folder stays.
    if (Memory.Rom)
        for (const PackFolder &f : FOLDERS)
            if (memcmp(Memory.Rom + 0xFFC0, f.Title, 21) == 0)
                folder = f.Folder;
    if (SaveFolder[0])
        FormatPathInFolder(path, sizeof path, SaveFolder, PATH_SEPARATOR, "%s", folder);
    else {
        const char *base;
        size_t baseLength, folderLength;
        SplitRomName(&base, &baseLength, &folderLength);
        // The folder part already ends in its separator, so none is added; for a bare file name it
        // is empty.
        snprintf(path, sizeof path, "%.*s%s", (int)folderLength, Memory.RomFileName, folder);
    }
    return path;
}

bool OpenSnapshotFile(const char *path, bool reading, gzFile *out)
{
    static char name[FILE_NAME_BUFFER_SIZE];
    *out = nullptr;
    if (!path)
        return false;
    // A path without an extension means slot 0: "game" becomes "game.000", while "game.001" stays
    // as it is.
    snprintf(name, sizeof name, "%s%s", path, GetFileExtension(path) ? "" : ".000");
    if (reading) {
        // A plain file only: a FIFO or a device in its place would block.
        *out = OpenGzFileToRead(name);
        return *out != nullptr;
    }
    *out = OpenGzFileToWrite(name);
    if (*out)
        return true;
    // errno is passed on straight after the failed open, before another call can change it. A
    // failed read only returns false and leaves the message to the caller.
    ShowSnapshotWriteFailure(name, errno);
    return false;
}

void CloseSnapshotFile(gzFile stream)
{
    if (stream)
        gzclose(stream);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void ShowCoreMessage(int, int, const char *text)
{
    if (!text)
        return;
    // The caller may pass the shown buffer itself to show it again; snprintf onto its own source
    // would be undefined.
    if (text != ShownCoreMessage)
        snprintf(ShownCoreMessage, sizeof ShownCoreMessage, "%s", text);
    ShowOnScreenMessage(ShownCoreMessage);
    // Also to the debugger's output, where a host without a picture sees it.
    OutputDebugStringA(ShownCoreMessage);
}

bool IsJapaneseUi() { return GuiState.UiLanguage != 0; }

void AutoSaveBatteryRam() { Memory.SaveBatteryRam(BuildFileName(".srm")); }

void AddKeptFileNotes(std::string &text)
{
    // Per kind of file: what is said when it was left as it is, and when
    // its write failed.
    static constexpr const char *NOT_SAVED_TEXTS[KEPT_FILE_KINDS][2] = {
        {BATTERY_RAM_KEPT_TEXT, BATTERY_RAM_NOT_SAVED_TEXT},
        {CLOCK_FILE_KEPT_TEXT, CLOCK_FILE_NOT_SAVED_TEXT},
        {SDD1_LOG_KEPT_TEXT, SDD1_LOG_NOT_SAVED_TEXT},
    };
    char line[FILE_NAME_BUFFER_SIZE + 160];
    // The second bound keeps the loop inside the notes array when NoteCount is larger than the
    // number of notes it holds.
    for (uint32 i = 0; i < LastBatteryRamSave.NoteCount && i < KEPT_FILE_NOTES; i++) {
        const KeptFileNote &note = LastBatteryRamSave.Notes[i];
        const bool failed = note.Outcome == BATTERY_RAM_SAVE_FAILED;
        // Column 1 is for a failed write, column 0 for a file left as it was, which gets an empty
        // error text. An unknown kind falls back to the battery RAM texts.
        snprintf(line, sizeof line, NOT_SAVED_TEXTS[note.Kind < KEPT_FILE_KINDS ? note.Kind : 0][failed ? 1 : 0],
                 note.Path, failed ? FileErrorText(note.Error) : "");
        if (!text.empty())
            text += '\n';
        text += line;
    }
}

// The steps run one after another whatever the earlier ones returned, and failures are gathered
// into one box at the end. trace may be null; otherwise it is called with a step's name before
// that step starts.
void SaveRunningGameFiles(void (*trace)(const char *step))
{
    if (trace)
        trace("save battery RAM");
    Memory.SaveBatteryRam(BuildFileName(".srm"));
    if (trace)
        trace("save cheats");
    char cheats[FILE_NAME_BUFFER_SIZE];
    // Copied because the name is needed again for the message below, and another BuildFileName
    // call would overwrite the static buffer.
    snprintf(cheats, sizeof cheats, "%s", BuildFileName(".cht"));
    const bool cheatsSaved = SaveCheatFile(cheats) == 1;
    // The cheat results are taken now, before the audio and movie steps run, so the message
    // reports this save.
    const int cheatsError = CheatFileSaveError;
    const bool cheatsNotRemoved = CheatFileRemoveFailed;
    if (trace)
        trace("close audio tracks");
    ControlTrackAudio(0);
    if (trace)
        trace("stop movie");
    const bool movieSaved = StopMovie();
    // Must directly follow StopMovie: building the text below may change errno.
    const int movieError = errno;
    // A file not saved is said, never passed over.
    std::string text;
    char line[FILE_NAME_BUFFER_SIZE + 160];
    AddKeptFileNotes(text);
    if (!cheatsSaved) {
        // Three outcomes are told apart: an old file that could not be removed, a write that
        // failed with an error, and, with no error code, a file left as it was.
        if (cheatsNotRemoved)
            snprintf(line, sizeof line, CHEAT_FILE_NOT_REMOVED_TEXT, cheats, FileErrorText(cheatsError));
        else if (cheatsError)
            snprintf(line, sizeof line, CHEAT_FILE_NOT_SAVED_TEXT, cheats, FileErrorText(cheatsError));
        else
            snprintf(line, sizeof line, CHEAT_FILE_KEPT_TEXT, cheats);
        if (!text.empty())
            text += '\n';
        text += line;
    }
    if (!movieSaved) {
        if (!text.empty())
            text += '\n';
        text += MovieNotSavedText(MovieFilePath(), movieError);
    }
    if (!text.empty())
        MessageBoxA(nullptr, text.c_str(), "TamrikW", MB_OK | MB_ICONWARNING);
}

// The two known texts only start their timed actions; any other text appears in the title at once.
// A null text leaves a pending message alone.
void ShowStatusMessage(const char *text, uint32 ms)
{
    if (!text)
        return;
    if (strcmp(text, MENU_EXIT_TEXT) == 0)
        SetSlot(StatusMessages.MenuExit, text, ms);
    else if (strcmp(text, ERASE_CURSOR_TEXT) == 0)
        SetSlot(StatusMessages.EraseCursor, text, ms);
    else {
        SetSlot(StatusMessages.Title, text, ms);
        SetTitleNow(StatusMessages.Title.Text);
    }
    StartStatusTimer();
}

// Drops the slots without their expiry actions: a pending menu exit does not resume emulation and
// a pending cursor erase does not hide the cursor.
void ClearStatusMessages()
{
    if (StatusMessages.StatusTimerOn) {
        KillTimer(GuiState.MainWindow, STATUS_TIMER_ID);
        StatusMessages.StatusTimerOn = 0;
    }
    SetTitleNow(WindowTitle);
    StatusMessages.Title = StatusMessageSlot{};
    StatusMessages.MenuExit = StatusMessageSlot{};
    StatusMessages.EraseCursor = StatusMessageSlot{};
}

void ExpireStatusMessages()
{
    // One clock reading serves the three slots, so they are judged at the same moment.
    const DWORD now = timeGetTime();
    const SuspendStateRecord &s = SuspendState;
    if (SlotExpired(StatusMessages.MenuExit, now)) {
        // Emptied before SuspendEmulation runs, so a menu text set during that call would not be
        // wiped afterwards.
        StatusMessages.MenuExit = StatusMessageSlot{};
        // Only a window that nothing else holds resumes after its menu.
        if (s.MinimizeState == 0 && !GuiState.Fullscreen && DisplayState.Windowed && !GuiState.Paused &&
            GuiState.WindowActive && !s.InSizeMove && !s.CaptionClickSuspend)
            SuspendEmulation(0);
    }
    if (SlotExpired(StatusMessages.EraseCursor, now)) {
        StatusMessages.EraseCursor = StatusMessageSlot{};
        // The cursor is hidden only over a running game, and stays visible for a light gun, which
        // is aimed with it.
        if (!LightGunInUse() && !GuiState.Idle && !GuiState.Suspended && !GuiState.Paused)
            SetCursor(nullptr);
    }
    if (SlotExpired(StatusMessages.Title, now)) {
        StatusMessages.Title = StatusMessageSlot{};
        SetTitleNow(WindowTitle);
    }
    // With no slot pending the timer would tick for nothing; the next ShowStatusMessage starts it
    // again.
    if (!StatusMessages.Title.Pending && !StatusMessages.MenuExit.Pending && !StatusMessages.EraseCursor.Pending &&
        StatusMessages.StatusTimerOn) {
        KillTimer(GuiState.MainWindow, STATUS_TIMER_ID);
        StatusMessages.StatusTimerOn = 0;
    }
}

// Converts by way of UTF-16 to the system's ANSI code page. Use the returned pointer, not shown:
// on failure, such as a result longer than size, it is cp932 itself.
const char *ShownFromCp932(const char *cp932, char *shown, int size)
{
    // Every byte gives at most one 16-bit unit.
    std::vector<WCHAR> wide(strlen(cp932) + 1);
    // The length -1 includes the terminator in units, so the second conversion writes a terminated
    // string.
    const int units = MultiByteToWideChar(932, 0, cp932, -1, wide.data(), (int)wide.size());
    if (units > 0 && WideCharToMultiByte(CP_ACP, 0, wide.data(), units, shown, size, nullptr, nullptr) > 0)
        return shown;
    return cp932;
}

namespace {

// " - " + the game's name and tag when the name table knows it.
void AppendGameName(char *text, size_t size)
{
    if (!RomNameInfo.Found)
        return;
    // The names are code page 932, as the name table and the header hold them.
    char name[3 * sizeof RomNameInfo.JapaneseName], tag[3 * sizeof RomNameInfo.Tag];
    // Appends in place, so text must already be terminated within size.
    const size_t used = strlen(text);
    // The precisions cap the addition at 3 + 240 + 1 + 200 = 444 characters, which fits behind the
    // 24 of BASE_TITLE in a 512-byte title.
    snprintf(text + used, size - used, " - %.240s %.200s",
             ShownFromCp932(GuiState.UiLanguage == 1 ? RomNameInfo.JapaneseName : RomNameInfo.EnglishName, name,
                            (int)sizeof name),
             ShownFromCp932(RomNameInfo.Tag, tag, (int)sizeof tag));
}

struct Clock {
    uint32 Hours, Minutes, Seconds;
};
// fps must not be 0. Parts of a second are dropped: 219960 frames at 60 are 3666 seconds, shown as
// 01:01:06.
Clock ClockOf(uint32 frames, uint32 fps)
{
    const uint32 seconds = frames / fps;
    return Clock{seconds / 3600, seconds / 60 % 60, seconds % 60};
}

// Counts the UpdateAviTitle calls made while recording, and so gives the recorded time;
// ResetAviTitleCount has to clear it for a new recording.
uint32 AviTitleFrames;

}  // namespace

void UpdateWindowTitle()
{
    snprintf(WindowTitle, sizeof WindowTitle, "%s", BASE_TITLE);
    // An idle program shows the bare base title. The text was rebuilt just above, so game names do
    // not pile up over repeated calls.
    if (!GuiState.Idle)
        AppendGameName(WindowTitle, sizeof WindowTitle);
    if (GuiState.MainWindow)
        SetWindowTextA(GuiState.MainWindow, WindowTitle);
}

void ResetAviTitleCount() { AviTitleFrames = 0; }

// Every 32nd recorded frame the title shows the speed and the recorded
// time, and the movie's place while one plays.
void UpdateAviTitle()
{
    if (!AviRecording())
        return;
    if (++AviTitleFrames % 32 != 0)
        return;
    // The fallback keeps ClockOf from dividing by zero when the ROM gives no frame rate.
    const uint32 fps = Memory.RomFramesPerSecond ? Memory.RomFramesPerSecond : 60;
    // A local buffer, so WindowTitle keeps the normal title for later.
    char title[sizeof WindowTitle];
    const Clock recorded = ClockOf(AviTitleFrames, fps);
    int used = snprintf(title, sizeof title, "AVI Recording [%5d%%\x1F %02u:%02u:%02u]", (int)SpeedPercent,
                        recorded.Hours, recorded.Minutes, recorded.Seconds);
    if (MovieState.State == MOVIE_PLAYING) {
        const Clock at = ClockOf(MovieState.FrameCounter, fps), length = ClockOf(MovieState.FrameTotal, fps);
        snprintf(title + used, sizeof title - (size_t)used, " / Replay [%02u:%02u:%02u/%02u:%02u:%02u]", at.Hours,
                 at.Minutes, at.Seconds, length.Hours, length.Minutes, length.Seconds);
    }
    AppendGameName(title, sizeof title);
    if (GuiState.MainWindow)
        SetWindowTextA(GuiState.MainWindow, title);
}

// Pauses only a device that plays and resumes only a paused one, and only
// while a track was chosen (and, for the CD, a disc was read).
void SetTrackAudioPaused(bool pause)
{
    // UseAudio selects the source: 1 is the CD, 2 the WAVE tracks; other values leave both blocks
    // idle.
    if (ExtraSettings.UseAudio == 1 && TrackAudio.CdTrackCount && ExtraSettings.CurrentTrack) {
        if (pause && !TrackAudio.CdPaused)
            PauseCdTrack();
        else if (!pause && TrackAudio.CdPaused)
            ResumeCdTrack();
    }
    if (ExtraSettings.UseAudio == 2 && ExtraSettings.CurrentTrack) {
        if (pause && !TrackAudio.WavePaused)
            PauseWaveTrack();
        else if (!pause && TrackAudio.WavePaused)
            ResumeWaveTrack();
    }
}

// Action 0 closes the devices of the current source, 1 stops the track, and 2 makes the source
// ready without playing. Other actions, and a source that is neither CD nor WAVE, do nothing.
void ControlTrackAudio(int action)
{
    const bool cd = ExtraSettings.UseAudio == 1, wave = ExtraSettings.UseAudio == 2;
    switch (action) {
    case 0:
        if (cd)
            CloseCdTracks();
        else if (wave)
            CloseAllWaveTracks();
        break;
    case 1:
        if (cd)
            StopCdTrack();
        else if (wave)
            StopWaveTrack();
        break;
    case 2:
        if (cd) {
            // The CD is opened again and then stopped; the WAVE source has no opening step here.
            OpenCdTracks();
            StopCdTrack();
        } else if (wave)
            StopWaveTrack();
        break;
    default:
        break;
    }
}

void ApplyTrackAudioSettings(uint8 mode, uint8 drive)
{
    // A new drive is handled first and in any mode. CDDrv changes between closing and opening, so
    // the close still sees the old drive and the open the new one.
    if (drive != ExtraSettings.CDDrv) {
        CloseCdTracks();
        ExtraSettings.CDDrv = drive;
        OpenCdTracks();
        StopCdTrack();
    }
    if (mode == ExtraSettings.UseAudio)
        return;
    // The old source is shut and the new one made ready but silent. From 1 to 2 the CD closes and
    // the WAVE track is stopped; from 2 to 1 the CD opens and stops, then the WAVE devices close.
    if (ExtraSettings.UseAudio == 1)
        CloseCdTracks();
    else if (mode == 1) {
        OpenCdTracks();
        StopCdTrack();
    }
    // Closing the WAVE devices leaves the CD device just opened for the new
    // mode playable.
    if (ExtraSettings.UseAudio == 2)
        CloseAllWaveTracks();
    else if (mode == 2)
        StopWaveTrack();
    // Stored last, so the calls above still run with the old mode in UseAudio.
    ExtraSettings.UseAudio = mode;
}

void RequestDiscChange()
{
    // Games without this fix bit ignore the request, with no message.
    if (!(GameFixWord & AUDIO_TRACK_FIX_BIT))
        return;
    // Only marks the reopening as pending; the CD is not touched here. The title shows the notice
    // for two seconds.
    TrackAudio.CdReopenPending = 1;
    ShowStatusMessage("Disc Change", 2000);
}
