// The configuration file. One table of section, key, field and reading rule
// serves the reader and the writer, so the two cannot drift apart; every
// value read is checked before it is stored, and a damaged file only leaves
// fields at their defaults.
#include "config.h"

#include "desktop.h"
#include "frontend.h"
#include "movie.h"
#include "profile.h"
#include "files.h"
#include "settings.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Keeps the settings in an INI text file, with tables that tie each key to the global it sets. At
// start-up the program's path gives a file beside it and, on Linux, a second candidate in the
// user's configuration folder; one is chosen, or a first one is written from the defaults. Its
// rows are then read in table order, which matters where a check depends on fields read earlier.
// At exit the same tables are formatted and written to the chosen file, or to the fallback if that
// fails. ConfigState carries the paths and errors from start to exit.
ConfigStateRecord ConfigState;
// Filled from the current directory at load if it is still empty. Its first character is the drive
// letter that the path rows compare with and substitute.
char StartDirectory[CONFIG_PATH_SIZE];

namespace {

// A kind selects the reading rule in ReadRow and the written form in FileValue or WriteRow. A new
// kind needs a case in ReadRow, which has no default and would skip the row silently, and one in
// FileValue if the file's number differs from the field.
enum RowKind : uint8 {
    ROW_RAW,            // stored as read (low bits for narrow fields)
    ROW_FLAG,           // non-zero stores 1
    ROW_FLAG_MISSING_0, // a flag whose missing key reads as 0
    ROW_RANGE,          // Lo..Hi stored, other values leave the field
    ROW_PRIORITY_CLASS,
    ROW_THREAD_PRIORITY,
    ROW_SOUND_BUFFER,
    ROW_MIX_INTERVAL,
    ROW_SHUTDOWN,
    ROW_SKIP_FRAMES,
    ROW_DEVICE,
    ROW_JOY_READ_RATE,
    ROW_MUTE,
    ROW_HOTKEY,
    ROW_KEY,
    ROW_TIMING,         // milliseconds per frame, clamped to Lo..Hi
    ROW_NONNEGATIVE,
    ROW_LAST_ROM,
    ROW_RECENT,         // Lo: the entry
    ROW_FOLDER,
    ROW_RECT_SIDE,      // Lo: 0 left, 1 right, 2 top, 3 bottom
    ROW_ATOMIC_RAW,     // a std::atomic<uint8> field
};

// Width decides the pointer type through which the untyped Field is accessed, so it must match the
// real size of the variable; text rows have 0. What Lo and Hi mean depends on the kind.
struct ConfigRow {
    const char *Key;
    RowKind Kind;
    uint8 Width;  // bytes of the field: 1, 2 or 4
    void *Field;
    int32 Lo, Hi;
};

// These makers take typed pointers, so a field of the wrong size does not compile. Rows written
// out in braces have no such check. A raw byte row keeps the low eight bits: 257 in the file is
// stored as 1.
constexpr ConfigRow Raw8(const char *key, uint8 *field) { return {key, ROW_RAW, 1, field, 0, 0}; }
constexpr ConfigRow Raw32(const char *key, int32 *field) { return {key, ROW_RAW, 4, field, 0, 0}; }
constexpr ConfigRow Range8(const char *key, uint8 *field, int32 lo, int32 hi) { return {key, ROW_RANGE, 1, field, lo, hi}; }
constexpr ConfigRow Range16(const char *key, int16 *field, int32 lo, int32 hi) { return {key, ROW_RANGE, 2, field, lo, hi}; }
constexpr ConfigRow Range32(const char *key, int32 *field, int32 lo, int32 hi) { return {key, ROW_RANGE, 4, field, lo, hi}; }
constexpr ConfigRow Range32(const char *key, uint32 *field, int32 lo, int32 hi) { return {key, ROW_RANGE, 4, field, lo, hi}; }
// For flags where a missing key must switch the option off, whatever the built-in value is.
constexpr ConfigRow Flag0(const char *key, uint8 *field) { return {key, ROW_FLAG_MISSING_0, 1, field, 0, 0}; }
constexpr ConfigRow Flag0(const char *key, int32 *field) { return {key, ROW_FLAG_MISSING_0, 4, field, 0, 0}; }

// ReadRow has the limits 0 to 3 and 0 to 7 for these two kinds in its own code, so changing the
// numbers here has no effect. The same holds for the sound buffer, mix interval, skip frames and
// device rows.
constexpr ConfigRow WindowsRows[] = {
    {"PriorityClass", ROW_PRIORITY_CLASS, 4, &GuiState.PriorityClass, 0, 3},
    {"ThreadPriority", ROW_THREAD_PRIORITY, 4, &GuiState.ThreadPriority, 0, 7},
};

constexpr ConfigRow GraphicsRows[] = {
    Flag0("Fullscreen", &GuiState.Fullscreen),
    Range32("FullscreenDisplayModeIndexDouble16", &GuiSettings.FullscreenDisplayModeIndexDouble16, 0, 19),
    Range32("FullscreenDisplayModeIndexDouble16_Color", &GuiSettings.FullscreenDisplayModeIndexDouble16_Color, 0, 2),
    Range32("DoubleRenderingModes16", &GuiSettings.DoubleRenderingModes16, 1, 22),
    Raw8("DirectScreenRendering", &GuiSettings.DirectScreenRendering),
    Raw8("DisableHardwareScale", &DisplayState.DisableHardwareScale),
    Flag0("DoubleBuffering", &GuiState.DoubleBuffering),
    Raw8("ForceWindowedDirectDrawClipper", &GuiSettings.ForceWindowedDirectDrawClipper),
    Flag0("OffScreenVRAM", &DisplayState.OffScreenVRAM),
    Flag0("BackBufferVRAM", &DisplayState.BackBufferVRAM),
    Flag0("NonLocalVideoMem", &DisplayState.NonLocalVideoMem),
    Raw8("GFXengine2", &PortOptions.GFXengine2),
    Raw8("Transparency", &GuiSettings.Transparency),
    Raw8("OBJengine2", &PortOptions.OBJengine2),
    Raw8("DisableGraphicWindows", &Settings.DisableGraphicWindows),
    Raw8("DisableHDMA", &Settings.DisableHDMA),
    Raw8("Mode7Interpolate", &Settings.Mode7Interpolate),
    Flag0("wait_for_vsync", &DisplayState.WaitForVsync),
    Range32("stretch", &GuiState.Stretch, 0, 2),
    Range32("full_stretch", &GuiState.FullStretch, 0, 2),
    Range16("adjustwindow", &FrontOptions.adjustwindow, 1, 24),
    Range16("full_adjustwindow", &FrontOptions.full_adjustwindow, 1, 24),
    Range16("ScanLinesEffect", &FrontOptions.ScanLinesEffect, 1, 7),
    Range16("SoftEffect", &FrontOptions.SoftEffect, 1, 5),
    Range16("SoftRenderColor", &FrontOptions.SoftRenderColor, 1, 7),
    Flag0("Screen4_3_Mode", &GuiState.Screen4_3_Mode),
};

constexpr ConfigRow SoundRows[] = {
    Raw8("APUEnabled", &Settings.APUEnabled),
    Range32("SoundMode", &GuiState.SoundMode, 0, 23),
    Raw8("InterpolatedSound", &Settings.InterpolatedSound),
    {"SoundBufferLength", ROW_SOUND_BUFFER, 4, &FrontSettings.SoundBufferLength, 1, 7},
    {"SoundMixInterval", ROW_MIX_INTERVAL, 4, &FrontSettings.SoundMixInterval, 1, 15},
    Raw8("SoundEnvelopeHeightReading", &Settings.SoundEnvelopeHeightReading),
    Raw8("DisableMasterVolume", &Settings.DisableMasterVolume),
    Range16("VolumeLevel", &PortOptions.VolumeLevel, 1, 5),
    {"Shutdown", ROW_SHUTDOWN, 1, &Settings.IdleLoopSkipSetting, 0, 0},
    Range8("SoundSkipMethod", &Settings.SoundSkipMethod, 0, 3),
    Raw8("SoundSync", &Settings.SoundSync),
    Raw8("ReverseStereo", &Settings.ReverseStereo),
};

constexpr ConfigRow CpuRows[] = {
    Range32("CyclesPercentage", &Settings.CyclesPercentage, 1, 199),
};

// The two timing rows clamp a bad number to 1 or 999, while a range row ignores it and keeps the
// field.
constexpr ConfigRow TimerRows[] = {
    {"SkipFrames", ROW_SKIP_FRAMES, 4, &FrontSettings.SkipFrames, 0, 9},
    Range32("AutoMaxSkipFrames", &FrontSettings.AutoMaxSkipFrames, 0, 10),
    Range32("TurboSkipFrames", &Settings.TurboSkipFrames, 0, 15),
    {"NTSCtiming", ROW_TIMING, 4, &Settings.NTSCtiming, 1, 999},
    {"PALtiming", ROW_TIMING, 4, &Settings.PALtiming, 1, 999},
};

// The position of a name is the index of its slot in HotKeyBinding.
constexpr const char *HotKeyNames[HOTKEY_SLOTS] = {
    "JoyKeyMappedFunctionCode0",  "JoyKeyMappedFunctionCode1",  "JoyKeyMappedFunctionCode2",
    "JoyKeyMappedFunctionCode3",  "JoyKeyMappedFunctionCode4",  "JoyKeyMappedFunctionCode5",
    "JoyKeyMappedFunctionCode6",  "JoyKeyMappedFunctionCode7",  "JoyKeyMappedFunctionCode8",
    "JoyKeyMappedFunctionCode9",  "JoyKeyMappedFunctionCode10", "JoyKeyMappedFunctionCode11",
    "JoyKeyMappedFunctionCode12", "JoyKeyMappedFunctionCode13", "JoyKeyMappedFunctionCode14",
    "JoyKeyMappedFunctionCode15", "JoyKeyMappedFunctionCode16", "JoyKeyMappedFunctionCode17",
};

// Eight fixed rows, then one per hotkey slot; the 8 in the array size and in the loop must follow
// the number of fixed rows. The mouse, scope, multiplayer and justifier rows stand before the
// device row because its check reads their fields.
constexpr auto ControllerRows = [] {
    std::array<ConfigRow, 8 + HOTKEY_SLOTS> rows = {{
        Raw8("SnesMouse", &Settings.SnesMouse),
        Raw8("SnesSuperScope", &Settings.SnesSuperScope),
        Raw8("SnesMultiPlayer5", &Settings.SnesMultiPlayer5),
        Raw8("SnesJustifier", &Settings.SnesJustifier),
        {"DefaultPlugedInputDevice", ROW_DEVICE, 4, &Settings.DefaultPlugedInputDevice, 0, 5},
        {"JoyReadRate", ROW_JOY_READ_RATE, 4, &FrontOptions.JoyReadRate, 0, 0},
        Raw8("DirectInput", &DisplayState.UseDirectInput),
        Range32("MaxWinJoyButtons", &FrontOptions.MaxWinJoyButtons, 0, 32),
    }};
    for (int slot = 0; slot < HOTKEY_SLOTS; slot++)
        rows[8 + slot] = {HotKeyNames[slot], ROW_HOTKEY, 4, &FrontOptions.HotKeyBinding[slot], 0, 0};
    return rows;
}();

// The pad keys in the file's order, with the record's slot of each.
struct PadKeyName {
    const char *Key;
    uint8 Slot;
};
constexpr PadKeyName PadKeyNames[12] = {
    {"Right", KEY_RIGHT},          {"Left", KEY_LEFT},           {"Down", KEY_DOWN},
    {"Up", KEY_UP},                {"StartButton", KEY_START},   {"SelectButton", KEY_SELECT},
    {"AButton", KEY_A},            {"BButton", KEY_B},           {"XButton", KEY_X},
    {"YButton", KEY_Y},            {"LButton", KEY_L},           {"RButton", KEY_R},
};
// Unlike the pad keys, these have no slot column: the position of a name is the index into Turbo,
// so the order must not change on its own.
constexpr const char *PadTurboNames[TURBO_COUNT] = {
    "Left_Turbo",    "Right_Turbo",   "Up_Turbo",      "Down_Turbo",    "StartButton_Turbo",
    "SelectButton_Turbo", "AButton_Turbo", "BButton_Turbo", "XButton_Turbo", "YButton_Turbo",
    "LButton_Turbo", "RButton_Turbo",
};

// Builds one pad's rows: Enable at 0, the twelve keys at 1 to 12 and the turbo flags from 13 on.
// The five pads share the key names and differ just in the section they are listed under.
template <int Pad>
constexpr std::array<ConfigRow, 25> PadRows()
{
    JoypadConfigRecord &pad = FrontOptions.JoypadConfig[Pad];
    std::array<ConfigRow, 25> rows{};
    rows[0] = {"Enable", ROW_FLAG, 4, &pad.Enable, 0, 0};
    for (int i = 0; i < 12; i++)
        rows[1 + i] = {PadKeyNames[i].Key, ROW_KEY, 2, &pad.Keys[PadKeyNames[i].Slot], 0, 0};
    for (int i = 0; i < TURBO_COUNT; i++)
        rows[13 + i] = {PadTurboNames[i], ROW_FLAG, 4, &pad.Turbo[i], 0, 0};
    return rows;
}
constexpr auto Pad1Rows = PadRows<0>();
constexpr auto Pad2Rows = PadRows<1>();
constexpr auto Pad3Rows = PadRows<2>();
constexpr auto Pad4Rows = PadRows<3>();
constexpr auto Pad5Rows = PadRows<4>();

// The four WindowRect rows must stay next to each other in the order left, right, top, bottom.
// ReadRow handles them all from the left one and reaches the others by counting on from it.
constexpr ConfigRow GuiRows[] = {
    Flag0("FixedSaveFolder", &GuiState.FixedSaveFolder),
    {"LastROMFileName", ROW_LAST_ROM, 0, GuiSettings.LastROMFileName, 0, 0},
    {"RecentROMFileName1", ROW_RECENT, 0, GuiSettings.RecentRoms[0], 0, 0},
    {"RecentROMFileName2", ROW_RECENT, 0, GuiSettings.RecentRoms[1], 1, 0},
    {"RecentROMFileName3", ROW_RECENT, 0, GuiSettings.RecentRoms[2], 2, 0},
    {"RecentROMFileName4", ROW_RECENT, 0, GuiSettings.RecentRoms[3], 3, 0},
    {"RecentROMFileName5", ROW_RECENT, 0, GuiSettings.RecentRoms[4], 4, 0},
    {"RecentROMFileName6", ROW_RECENT, 0, GuiSettings.RecentRoms[5], 5, 0},
    {"RecentROMFileName7", ROW_RECENT, 0, GuiSettings.RecentRoms[6], 6, 0},
    {"RecentROMFileName8", ROW_RECENT, 0, GuiSettings.RecentRoms[7], 7, 0},
    {"RecentROMFileName9", ROW_RECENT, 0, GuiSettings.RecentRoms[8], 8, 0},
    {"RecentROMFileNameA", ROW_RECENT, 0, GuiSettings.RecentRoms[9], 9, 0},
    {"SnapShotDirectory", ROW_FOLDER, 0, SaveFolder, 0, 0},
    {"ScreenShotDirectory", ROW_FOLDER, 0, ScreenshotFolder, 0, 0},
    {"SPCDumpDirectory", ROW_FOLDER, 0, SpcFolder, 0, 0},
    Range8("Language", &GuiState.UiLanguage, 0, 1),
    {"WindowRectLeft", ROW_RECT_SIDE, 4, &FrontOptions.WindowRect.left, 0, 0},
    {"WindowRectRight", ROW_RECT_SIDE, 4, &FrontOptions.WindowRect.right, 1, 0},
    {"WindowRectTop", ROW_RECT_SIDE, 4, &FrontOptions.WindowRect.top, 2, 0},
    {"WindowRectBottom", ROW_RECT_SIDE, 4, &FrontOptions.WindowRect.bottom, 3, 0},
};

constexpr ConfigRow ScreenshotRows[] = {
    Range8("SaveImagefileFormat", &PortOptions.SaveImagefileFormat, 0, 3),
    Raw8("ReduceTheColorTo256", &PortOptions.ReduceTheColorTo256),
    Raw8("ReduceTheColorTo256IfWithin", &PortOptions.ReduceTheColorTo256IfWithin),
    Raw8("ImagefileHiresStretch", &PortOptions.ImagefileHiresStretch),
    Raw8("RLEcompression256bitmap", &PortOptions.RLEcompression256bitmap),
};

constexpr ConfigRow DebugRows[] = {
    Raw8("DisplayScreenBufferAll", &FrontOptions.DisplayScreenBufferAll),
};

constexpr ConfigRow OptionRows[] = {
    Raw8("ApplyCheats", &Settings.ApplyCheats),
    Raw8("ShowFPS", &Settings.ShowFPS),
    {"MuteSound", ROW_MUTE, 1, &FrontSettings.MuteSoundCopy, 0, 0},
    Raw8("BG_MuteSound", &FrontSettings.BG_MuteSound),
    {"AutoSaveDelay", ROW_NONNEGATIVE, 4, &Settings.AutoSaveDelay, 0, 0},
    Raw8("NormalSnap", &ExtraSettings.NormalSnap),
    Raw8("DisableOutputSram", &ExtraSettings.DisableOutputSram),
    Raw8("DisableIRQCycleCount", &ExtraSettings.DisableIRQCycleCount),
    Raw8("OldAutoFrame", &FrontSettings.OldAutoFrame),
    Range32("CpuSleep", &FrontOptions.CpuSleep, 0, 6),
    Range8("WorkCpuCore", &GuiState.WorkCpuCore, 0, 15),
    Raw8("DisableSpinWaitLoop", &FrontSettings.DisableSpinWaitLoop),
    {"OldFrameTimer", ROW_ATOMIC_RAW, 1, &FrontSettings.OldFrameTimer, 0, 0},
    Range8("InactivateWork", &FrontSettings.InactivateWork, 0, 2),
    Raw8("InactivateWork_DisableExkey", &FrontSettings.InactivateWork_DisableExkey),
    Range8("FontType", &ExtraSettings.FontType, 0, 1),
    Range8("TovkeyPage", &ExtraSettings.TovkeyPage, 0, 7),
    Range8("Replay_Record_Mode", &MovieState.RecordMode, 0, 2),
    Raw8("Movie_Fast_Turbo", &FrontSettings.MovieFastTurbo),
    Raw8("Avi_Replay_PlayEnd_Stop", &MovieState.StopAviAtPlayEnd),
    Raw8("Avi_Replay_Thinning_Out_Screen", &FrontSettings.AviReplayThinning),
    Range8("Replay_Reset_Start", &MovieState.ResetStart, 0, 2),
    Range8("Speedflag", &FrontSettings.Speedflag, 0, 12),
    Range8("UseAudio", &ExtraSettings.UseAudio, 0, 2),
    Range8("CDDrv", &ExtraSettings.CDDrv, 0, 26),
    Raw8("SkipRomLoadInfo", &ExtraSettings.SkipRomLoadInfo),
    Raw8("BsxMode", &ExtraSettings.BsxMode),
    Raw8("BsxSharingSram", &ExtraSettings.BsxSharingSram),
};

struct ConfigSection {
    const char *Name;
    const ConfigRow *Rows;
    size_t Count;
};
// The row count comes from the table's type, so adding a row needs no change here or in the
// section list.
template <size_t N>
constexpr ConfigSection Section(const char *name, const ConfigRow (&rows)[N]) { return {name, rows, N}; }
template <size_t N>
constexpr ConfigSection Section(const char *name, const std::array<ConfigRow, N> &rows) { return {name, rows.data(), N}; }

// This is the order for both reading and writing. The names are the section headers in the file,
// so a renamed section no longer finds its old keys.
constexpr ConfigSection ConfigSections[] = {
    Section("windows", WindowsRows),       Section("graphics", GraphicsRows),
    Section("sound", SoundRows),           Section("cpu", CpuRows),
    Section("timer", TimerRows),           Section("ControllerOption", ControllerRows),
    Section("joypad1", Pad1Rows),          Section("joypad2", Pad2Rows),
    Section("joypad3", Pad3Rows),          Section("joypad4", Pad4Rows),
    Section("joypad5", Pad5Rows),          Section("gui", GuiRows),
    Section("screenshot", ScreenshotRows), Section("debug", DebugRows),
    Section("option", OptionRows),
};

// The file stores the position in this table, not the system's constant: 1 stands for normal
// priority. The next table works the same way, with 2 for a thread priority of 0.
constexpr DWORD PriorityClasses[4] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                      REALTIME_PRIORITY_CLASS};
constexpr int32 ThreadPriorities[8] = {-2, -1, 0, 1, 2, -15, 15, 128};

// Returns the field as a number of 32 bits. Two-byte fields are sign-extended, so FileValue has to
// turn key codes back to unsigned.
int32 LoadField(const ConfigRow &row)
{
    switch (row.Width) {
    case 0:
        return 0;  // a text row
    case 1:
        // This field is a std::atomic and must be read through load, not through a plain byte
        // pointer. StoreField treats it likewise.
        if (row.Kind == ROW_ATOMIC_RAW)
            return static_cast<std::atomic<uint8> *>(row.Field)->load();
        return *static_cast<uint8 *>(row.Field);
    case 2:
        return *static_cast<int16 *>(row.Field);
    default:
        return *static_cast<int32 *>(row.Field);  // 4 bytes
    }
}

// Keeps the low bits that fit the width and does nothing for a text row, whose width of 0 ends in
// the default case.
void StoreField(const ConfigRow &row, int32 value)
{
    switch (row.Width) {
    case 1:
        if (row.Kind == ROW_ATOMIC_RAW)
            static_cast<std::atomic<uint8> *>(row.Field)->store((uint8)value);
        else
            *static_cast<uint8 *>(row.Field) = (uint8)value;
        break;
    case 2:
        *static_cast<uint16 *>(row.Field) = (uint16)value;
        break;
    case 4:
        *static_cast<int32 *>(row.Field) = value;
        break;
    default:
        break;
    }
}

// The inverse of the reader's 1 << (v - 1): lengths 1, 2, 4 and 64 give 1, 2, 3 and 7. A length
// that is no power of two up to 64 is written as 7.
int32 SoundBufferFileValue(int32 length)
{
    if (length == 1)
        return 1;
    for (int32 n = 2; n <= 7; n++)
        if (length == (1 << (n - 1)))
            return n;
    return 7;
}

// Searches for value and returns otherwise when the table does not hold it, so a field with an
// unlisted constant still gets a valid number in the file.
int32 PositionOf(const int32 *table, int count, int32 value, int32 otherwise)
{
    for (int i = 0; i < count; i++)
        if (table[i] == value)
            return i;
    return otherwise;
}

// The file form of a number row's field.
int32 FileValue(const ConfigRow &row)
{
    const int32 field = LoadField(row);
    switch (row.Kind) {
    case ROW_PRIORITY_CLASS:
        // DWORD and int32 have the same size and differ just in sign, so the table can be searched
        // through the signed pointer.
        return PositionOf((const int32 *)PriorityClasses, 4, field, 1);
    case ROW_THREAD_PRIORITY:
        return PositionOf(ThreadPriorities, 8, field, 2);
    case ROW_SOUND_BUFFER:
        return SoundBufferFileValue(field);
    case ROW_MIX_INTERVAL:
        return field / 10;
    case ROW_SHUTDOWN:
        // Stored the other way round: a field of 0 is written as 1, and a field other than 0 as 0.
        return field == 0 ? 1 : 0;
    case ROW_SKIP_FRAMES:
        // The field is one above the number in the file, except for the marker 200, which passes
        // through unchanged.
        return field == 200 ? 200 : field - 1;
    case ROW_DEVICE:
        // The unsigned comparison also catches negative numbers; whatever lies outside 0 to 5 is
        // written as 1.
        return (uint32)field <= 5 ? field : 1;
    case ROW_JOY_READ_RATE:
        return field + 1;
    case ROW_KEY:
        // Without this cast a joystick code such as 0x8001 would be written as a negative number.
        return (uint16)field;
    default:
        return field;
    }
}

// The answer depends on settings from the same section, so those must be read before the device
// row. Device 1 is always available, which makes it the reader's substitute.
bool DeviceAvailable(int32 device)
{
    switch (device) {
    case 0: return Settings.SnesMultiPlayer5 != 0;
    case 1: return true;
    case 2: case 3: return Settings.SnesMouse != 0;
    case 4: return Settings.SnesSuperScope != 0;
    case 5: return Settings.SnesJustifier != 0;
    default: return false;
    }
}

char DriveLetter() { return StartDirectory[0]; }

UINT DriveTypeOf(const char *path)
{
    char root[4] = {path[0], ':', '\\', 0};
    return GetDriveTypeA(root);
}

// The inverse of MarkOwnDrive: the placeholder becomes the letter of the drive the program runs
// from now, so saved paths still fit after that letter has changed.
void ReplacePlaceholder(char *path)
{
    if (path[0] == PATH_DRIVE_PLACEHOLDER)
        path[0] = DriveLetter();
}

// A plain file of that name counts as no folder.
bool FolderExists(const char *path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Cuts text that is too long and always terminates it. The two buffers must not overlap.
void CopyPath(char *to, size_t size, const char *from) { snprintf(to, size, "%s", from); }

struct PathDefaults {
    char LastRom[CONFIG_PATH_SIZE];
    char Folder[CONFIG_PATH_SIZE];
};
PathDefaults Defaults;

// Writes up to CONFIG_PATH_SIZE bytes, so out needs that much room, also where a field is passed
// directly.
void ReadPath(const char *section, const ConfigRow &row, const char *def, char *out)
{
    GetPrivateProfileStringA(section, row.Key, def, out, CONFIG_PATH_SIZE, ConfigState.ConfigFilePath);
}

void ReadRow(const char *section, const ConfigRow &row)
{
    const char *path = ConfigState.ConfigFilePath;
    // The default passed in decides what a missing key does: with current the field keeps its
    // value, with a constant it is set to that.
    auto readInt = [&](int32 def) { return GetPrivateProfileIntA(section, row.Key, def, path); };
    const int32 current = LoadField(row);
    switch (row.Kind) {
    case ROW_RAW:
    case ROW_ATOMIC_RAW:
        StoreField(row, readInt(current));
        break;
    case ROW_FLAG:
        StoreField(row, readInt(current) != 0);
        break;
    case ROW_FLAG_MISSING_0:
        StoreField(row, readInt(0) != 0);
        break;
    case ROW_RANGE:
        // A number outside the range is dropped and the field keeps what it had; it is not moved
        // to the nearest limit.
        if (const int32 v = readInt(current); v >= row.Lo && v <= row.Hi)
            StoreField(row, v);
        break;
    case ROW_PRIORITY_CLASS:
        if (const int32 v = readInt(1); v >= 0 && v <= 3)
            StoreField(row, (int32)PriorityClasses[v]);
        break;
    case ROW_THREAD_PRIORITY:
        if (const int32 v = readInt(2); v >= 0 && v <= 7)
            StoreField(row, ThreadPriorities[v]);
        break;
    case ROW_SOUND_BUFFER:
        // A missing key sets the shortest buffer, not the built-in one.
        if (const int32 v = readInt(1); v >= 1 && v <= 7)
            StoreField(row, 1 << (v - 1));
        break;
    case ROW_MIX_INTERVAL:
        // The file counts in tens: 3 is stored as 30.
        if (const int32 v = readInt(current / 10); v >= 1 && v <= 15)
            StoreField(row, v * 10);
        break;
    case ROW_SHUTDOWN:
        // Inverts like FileValue: 0 in the file sets 1, another number sets 0. A missing key gets
        // the field's own file form as its default, so the double inversion leaves the setting as
        // it was.
        StoreField(row, readInt(FileValue(row)) == 0 ? 1 : 0);
        break;
    case ROW_SKIP_FRAMES:
        // 0 to 9 become 1 to 10. When the field holds the marker 200 and the key is missing, the
        // default is 200 as well, which fails the range test and leaves the marker in place.
        if (const int32 v = readInt(FileValue(row)); v >= 0 && v <= 9)
            StoreField(row, v + 1);
        break;
    case ROW_DEVICE: {
        const int32 v = readInt(current);
        // A device whose setting is off, or a number that is no device, falls back to 1.
        StoreField(row, DeviceAvailable(v) ? v : 1);
        break;
    }
    case ROW_JOY_READ_RATE:
        // Accepts 1, 2, 4 and 8 and stores one less, that is 0, 1, 3 and 7.
        if (const int32 v = readInt(current + 1); v == 1 || v == 2 || v == 4 || v == 8)
            StoreField(row, v - 1);
        break;
    case ROW_MUTE: {
        // Both variables get the value, because WriteRow later copies MuteSoundCopy over
        // Settings.MuteSound.
        const uint8 v = (uint8)readInt(current);
        FrontSettings.MuteSoundCopy = v;
        Settings.MuteSound = v;
        break;
    }
    case ROW_HOTKEY: {
        // The function is in the upper 16 bits and the key code in the lower: 0x00030041 is
        // function 3 on key 0x41. ValidKeyCode returns 0 for an impossible code, which keeps the
        // function but no key.
        const uint32 v = (uint32)readInt(current);
        const uint32 function = v >> 16;
        const uint32 key = ValidKeyCode(v & 0xFFFF);
        // A function past the last one, or a key no input can make, leaves
        // the slot unbound.
        if (function > HOTKEY_FUNCTION_LAST)
            StoreField(row, (int32)(uint32)(current & 0xFFFF0000u));
        else
            StoreField(row, (int32)(function << 16 | key));
        break;
    }
    case ROW_KEY:
        StoreField(row, ValidKeyCode((uint32)readInt(current)));
        break;
    case ROW_TIMING: {
        const int32 v = readInt(current);
        // Moved to the nearest limit instead of being refused: 0 becomes 1 and 5000 becomes 999.
        StoreField(row, v < row.Lo ? row.Lo : v > row.Hi ? row.Hi : v);
        break;
    }
    case ROW_NONNEGATIVE: {
        const int32 v = readInt(current);
        StoreField(row, v < 0 ? 0 : v);
        break;
    }
    case ROW_LAST_ROM: {
        char *name = static_cast<char *>(row.Field);
        char value[CONFIG_PATH_SIZE];
        // Read into a local buffer first, because the field has a size of its own and gets a copy
        // cut to that size.
        ReadPath(section, row, Defaults.LastRom, value);
        ReplacePlaceholder(value);
        // A key that is present but empty gets the same default as a missing one.
        if (!value[0])
            CopyPath(value, sizeof value, Defaults.LastRom);
        CopyPath(name, PATH_TEXT_SIZE, value);
        // LastRomFolder has no key of its own; it is the path of the last ROM with the file name
        // removed.
        CopyPath(GuiSettings.LastRomFolder, PATH_TEXT_SIZE, value);
        DirectoryOfPath(GuiSettings.LastRomFolder);
        break;
    }
    case ROW_RECENT: {
        char *entry = static_cast<char *>(row.Field);
        ReadPath(section, row, "", entry);
        ReplacePlaceholder(entry);
        break;
    }
    case ROW_FOLDER: {
        char *field = static_cast<char *>(row.Field);
        char value[CONFIG_PATH_SIZE];
        ReadPath(section, row, field, value);
        ReplacePlaceholder(value);
        // The stored folder is taken if it exists. Otherwise the field keeps its present folder,
        // which is created if needed; a folder named in the file is not created.
        if (value[0] && FolderExists(value))
            CopyPath(field, SAVE_FOLDER_SIZE, value);
        else if (!FolderExists(field))
            CreateDirectoryA(field, nullptr);
        StripTrailingSeparator(field);
        break;
    }
    case ROW_RECT_SIDE: {
        // The row with Lo 0 does the work for all four sides, and the other three rows stop here.
        // On a first run the rectangle stays as it is.
        if (row.Lo != 0 || ConfigState.ConfigFirstRun)
            break;
        // The four sides are read together, with a marker for a missing key.
        constexpr int32 missing = (int32)0x80000001;
        int64 side[4];
        bool complete = true;
        for (int i = 0; i < 4; i++) {
            side[i] = GetPrivateProfileIntA(section, (&row)[i].Key, missing, path);
            complete = complete && side[i] != missing;
        }
        RECT &rect = FrontOptions.WindowRect;
        // All four at -1 is the written form of "no saved place": it reads
        // back as itself, not as a minimum-sized window at -1, -1.
        const bool unset = side[0] == -1 && side[1] == -1 && side[2] == -1 && side[3] == -1;
        if (!complete || unset) {
            rect = RECT{-1, -1, -1, -1};
            break;
        }
        // In 64 bits: sides near the ends of the range must not wrap.
        if (side[1] - side[0] < FrontOptions.MinimumOuterWidth)
            side[1] = side[0] + FrontOptions.MinimumOuterWidth;
        if (side[3] - side[2] < FrontOptions.MinimumOuterHeight)
            side[3] = side[2] + FrontOptions.MinimumOuterHeight;
        // The minimum size may have pushed the right or bottom side past the 32-bit range, so the
        // sides are limited before they go back into a RECT.
        auto clamp32 = [](int64 v) { return (LONG)(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
        // RECT lists left, top, right, bottom, while side holds left, right, top, bottom; hence
        // the order 0, 2, 1, 3.
        rect = RECT{clamp32(side[0]), clamp32(side[2]), clamp32(side[1]), clamp32(side[3])};
        break;
    }
    }
}

// Steps of the shutdown rewrite of a saved ROM path: a path on a drive
// unlike the program's own, or on another removable or CD-ROM drive, is
// dropped.
void DropForeignDrive(char *path)
{
    if (!path[0])
        return;
    // A path on a second fixed drive is kept when the program started from a fixed one, because
    // the types match and the letter counts just for removable and CD-ROM drives.
    const UINT type = DriveTypeOf(path);
    if (type != ConfigState.StartDriveType)
        path[0] = 0;
    else if ((type == DRIVE_REMOVABLE || type == DRIVE_CDROM) && path[0] != DriveLetter())
        path[0] = 0;
}

// Puts the placeholder in place of the drive letter when FixedSaveFolder is on and the path lies
// on the program's own drive. The text passed in is changed, not a copy.
void MarkOwnDrive(char *path)
{
    if (path[0] && GuiState.FixedSaveFolder && path[0] == DriveLetter())
        path[0] = PATH_DRIVE_PLACEHOLDER;
}

void AppendLine(std::string &out, const char *key, const char *value)
{
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
}

// Appends one line for the row. Text rows finish inside the switch; number rows leave it and are
// printed in the form FileValue gives. Path rows are adjusted in the setting itself, so formatting
// is not free of side effects.
void WriteRow(std::string &out, const ConfigRow &row)
{
    // Sixteen characters hold the longest case, -2147483648 with its terminator.
    char number[16];
    switch (row.Kind) {
    case ROW_LAST_ROM:
    case ROW_RECENT: {
        char *path = static_cast<char *>(row.Field);
        DropForeignDrive(path);
        MarkOwnDrive(path);
        AppendLine(out, row.Key, path);
        return;
    }
    case ROW_FOLDER: {
        char *path = static_cast<char *>(row.Field);
        CompleteDriveRoot(path);
        MarkOwnDrive(path);
        AppendLine(out, row.Key, path);
        return;
    }
    case ROW_SKIP_FRAMES:
        // The marker 200 is no frame count, so the key is written with an empty value.
        if (LoadField(row) == 200) {
            AppendLine(out, row.Key, "");
            return;
        }
        break;
    case ROW_MUTE:
        // Brings the live mute setting back in line with the copy, which is the value written to
        // the file.
        Settings.MuteSound = FrontSettings.MuteSoundCopy;
        break;
    default:
        break;
    }
    snprintf(number, sizeof number, "%d", FileValue(row));
    AppendLine(out, row.Key, number);
}

// True for a folder as well as a file.
bool FileExists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A plain file whose bytes can be read.
bool FileReadable(const char *path)
{
    std::FILE *f = OpenFileToRead(path, nullptr);
    if (!f)
        return false;
    // Opening is not proof enough: on Linux a folder can be opened for reading and fails at the
    // first read. An empty file passes, since reaching the end is no error.
    char probe[64];
    (void)std::fread(probe, 1, sizeof probe, f);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// Whether a was written after b (both exist). Only the Linux program has a
// second place for the file.
bool NewerThan(const char *a, const char *b)
{
#ifdef _WIN32
    (void)a;
    (void)b;
    return false;
#else
    struct stat sa, sb;
    // If either time cannot be read the answer is false, which makes the loader prefer the file
    // beside the program.
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return false;
    // Nanoseconds decide when the seconds are equal. Identical times give false, so a tie also
    // goes to the file beside the program.
    return sa.st_mtim.tv_sec != sb.st_mtim.tv_sec ? sa.st_mtim.tv_sec > sb.st_mtim.tv_sec
                                                  : sa.st_mtim.tv_nsec > sb.st_mtim.tv_nsec;
#endif
}

// On failure the callers read errno straight after this returns, so nothing that could change it
// may be added after the write.
bool WriteConfigTo(const char *path)
{
    const std::string text = FormatConfigFile();
    return WriteWholeFile(path, text.data(), text.size());
}

// The file beside an executable: ".exe" replaced, or ".ini" appended when
// the name has no ".exe"; however long the path.
std::string FileBesideProgram(const char *executable)
{
    std::string path = executable;
    // The comparison ignores case: game.EXE and game both give game.ini.
    if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0)
        path.resize(path.size() - 4);
    return path + ".ini";
}

// The configuration path of an executable, when it fits.
bool ConfigPathOf(const char *executable, char *out)
{
    const std::string path = FileBesideProgram(executable);
    // A path that is too long is refused, not cut, because a shortened path would name a different
    // file.
    if (path.size() >= CONFIG_PATH_SIZE)
        return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// When the file beside the program cannot be made, the user's
// configuration folder holds it instead: a file of each copy's own, named
// after a hash of the path of the file it stands for, so no copy ever reads
// or writes another's.
bool FallbackConfigPath(const std::string &standsFor, char *out)
{
#ifdef _WIN32
    (void)standsFor;
    (void)out;
    return false;
#else
    char folder[CONFIG_PATH_SIZE];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, folder) != S_OK)
        return false;
    uint64 hash = 14695981039346656037ull;  // FNV-1a
    // The cast makes bytes above 0x7F count the same whether char is signed or not, so the same
    // path always gives the same file name.
    for (const char c : standsFor)
        hash = (hash ^ (unsigned char)c) * 1099511628211ull;
    const int n = snprintf(out, CONFIG_PATH_SIZE, "%s/tamrikov/tamrikov-%016llx.ini", folder, (unsigned long long)hash);
    // snprintf returns the length it needed, so a result cut short is refused here.
    return n > 0 && n < (int)CONFIG_PATH_SIZE;
#endif
}

// Makes folder with every folder above it that is missing; false with errno
// holding the reason when one cannot be made.
bool MakeFolderChain(char *folder)
{
    // An empty path counts as present, which ends the recursion.
    if (!folder[0] || FolderExists(folder))
        return true;
    char *slash = strrchr(folder, PATH_SEPARATOR);
    // Cuts the string at its last separator to make the parent first, then restores it before
    // going on, so the caller gets its text back unchanged. A separator at the very start is the
    // root and is not cut.
    if (slash && slash != folder) {
        *slash = 0;
        const bool parent = MakeFolderChain(folder);
        *slash = PATH_SEPARATOR;
        if (!parent)
            return false;
    }
    if (CreateDirectoryA(folder, nullptr))
        return true;
    // Saved at once, because the FolderExists check that follows may change errno.
    const int error = errno;
    if (FolderExists(folder))
        return true;  // made meanwhile by another copy of the program
    // Something else stands at the name: the folder cannot be made there.
    errno = error == EEXIST ? ENOTDIR : error;
    return false;
}

// Makes the folder that is to hold file. A name without a separator has no folder part and fails
// with ENOENT, so the caller has a reason to show.
bool MakeFolderOf(const char *file)
{
    char folder[CONFIG_PATH_SIZE];
    CopyPath(folder, sizeof folder, file);
    char *slash = strrchr(folder, PATH_SEPARATOR);
    if (!slash) {
        errno = ENOENT;
        return false;
    }
    *slash = 0;
    return MakeFolderChain(folder);
}

void SetPathDefaults()
{
    char current[CONFIG_PATH_SIZE] = "";
    // Leaves room for the names appended below. If the directory cannot be had or is longer than
    // 252 characters, the defaults are built from an empty one.
    if (GetCurrentDirectoryA(253, current) == 0 || strlen(current) > 252)
        current[0] = 0;
    // Copied before the trailing separator is removed, so a root directory keeps its separator
    // here.
    CopyPath(GuiSettings.LastRomFolder, PATH_TEXT_SIZE, current);
    StripTrailingSeparator(current);
    // Stands in as the last ROM when the file names none; ReadRow derives the folder from it too.
    snprintf(Defaults.LastRom, sizeof Defaults.LastRom, "%s%ca.smc", current, PATH_SEPARATOR);
    CopyPath(GuiSettings.LastROMFileName, PATH_TEXT_SIZE, Defaults.LastRom);
    // Cuts the directory to at most 249 characters before the folder name is added.
    current[249] = 0;
    snprintf(Defaults.Folder, sizeof Defaults.Folder, "%s%cvududure", current, PATH_SEPARATOR);
    CopyPath(SaveFolder, SAVE_FOLDER_SIZE, Defaults.Folder);
    CopyPath(ScreenshotFolder, SAVE_FOLDER_SIZE, Defaults.Folder);
    CopyPath(SpcFolder, SAVE_FOLDER_SIZE, Defaults.Folder);
}

}  // namespace

// Returns the code unchanged if an input can produce it, else 0. The hotkey and pad key rows use
// it on numbers from the file.
uint16 ValidKeyCode(uint32 code)
{
    // Codes below 256 pass as they are, including 0 for an unbound key.
    if (code < 256)
        return (uint16)code;
    // A joystick input: bit 15, the joystick in bits 8-11, an input code.
    if ((code & 0xFFFFF000u) == 0x8000 && (code & 0xFF) <= 48)
        return (uint16)code;
    // 0x8203, input 3 of joystick 2, passes the test above. 0x8031 ends here because its input
    // code 49 is over 48, and 0x9000 because bit 12 is set.
    return 0;
}

// Builds the whole text in memory before a file is touched. WriteRow adjusts the path settings on
// the way, so calling this changes more than the returned string.
std::string FormatConfigFile()
{
    std::string out = ";Config File\r\n\r\n";
    const size_t sections = sizeof ConfigSections / sizeof ConfigSections[0];
    for (size_t s = 0; s < sections; s++) {
        const ConfigSection &section = ConfigSections[s];
        out += '[';
        out += section.Name;
        out += "]\r\n";
        for (size_t r = 0; r < section.Count; r++)
            WriteRow(out, section.Rows[r]);
        // A blank line separates sections, and none follows the last.
        if (s + 1 < sections)
            out += "\r\n";
    }
    return out;
}

// Saves to the file chosen at start-up and, if that fails, tries the fallback. A clean save is
// silent; the other outcomes after a failed write end in a message box.
void SaveConfigFile()
{
    char text[2 * CONFIG_PATH_SIZE + 128];
    // Here nothing is written, and a message appears just when an error was recorded.
    // LoadConfigFileFor disables saving without one when it is given no path, and then the exit
    // stays quiet.
    if (ConfigState.ConfigDisabled) {
        // No place could take the file at start-up: the exit says so.
        if (ConfigState.UnsavedError && ConfigState.UnsavedPath[0])
            snprintf(text, sizeof text, CONFIG_NOT_SAVED_TEXT, ConfigState.UnsavedPath,
                     FileErrorText(ConfigState.UnsavedError));
        else if (ConfigState.UnsavedError)
            snprintf(text, sizeof text, CONFIG_NOT_SAVED_BESIDE_PROGRAM_TEXT, FileErrorText(ConfigState.UnsavedError));
        if (ConfigState.UnsavedError)
            MessageBoxA(nullptr, text, "TamrikW", MB_OK | MB_ICONWARNING);
        return;
    }
    // An empty path means that no file was chosen, so there is nowhere to write.
    if (!ConfigState.ConfigFilePath[0])
        return;
    if (WriteConfigTo(ConfigState.ConfigFilePath))
        return;
    // Has to be read before another call changes it; the attempts on the fallback below set errno
    // again.
    const int error = errno;  // the reason the box gives
    // The user's configuration folder takes the settings instead, unless a
    // file there could not be read, or the file read is one the player made
    // read-only: a copy elsewhere would be read at the next start and undo
    // the lock. Either way the player is told.
    const char *fallback = ConfigState.FallbackPath;
    const bool other = !FileIsReadOnly(ConfigState.ConfigFilePath) && fallback[0] &&
                       strcmp(fallback, ConfigState.ConfigFilePath) != 0 &&
                       (!FileExists(fallback) || FileReadable(fallback));
    if (other && MakeFolderOf(fallback) && WriteConfigTo(fallback)) {
        snprintf(text, sizeof text, CONFIG_SAVED_ELSEWHERE_TEXT, ConfigState.ConfigFilePath, FileErrorText(error),
                 fallback);
        // Later saves in this run then go directly to the fallback.
        CopyPath(ConfigState.ConfigFilePath, CONFIG_PATH_SIZE, fallback);
    } else {
        if (other)  // the user's folder failed as well: both places and their reasons
            snprintf(text, sizeof text, CONFIG_NOT_SAVED_EITHER_TEXT, ConfigState.ConfigFilePath, FileErrorText(error),
                     fallback, FileErrorText(errno));
        else
            snprintf(text, sizeof text, CONFIG_NOT_SAVED_TEXT, ConfigState.ConfigFilePath, FileErrorText(error));
    }
    MessageBoxA(nullptr, text, "TamrikW", MB_OK | MB_ICONWARNING);
}

namespace {

// The start with the file beside the program at primary, or (null) with no
// such file, its path being too long for one: the user's configuration
// folder alone then, as when the file beside the program cannot be made.
// standsFor is the path of the file beside the program, however long.
void LoadConfigFileBeside(const char *primary, const std::string &standsFor)
{
    // Starts from a fresh record, so a second load carries over no path or error from the first.
    ConfigState = ConfigStateRecord{};
    // A directory that is already set is kept; a failed query leaves it empty.
    if (!StartDirectory[0] && GetCurrentDirectoryA(sizeof StartDirectory, StartDirectory) == 0)
        StartDirectory[0] = 0;
    SetPathDefaults();
    ConfigState.StartDriveType = (uint8)DriveTypeOf(StartDirectory);
    // This is a default. The FixedSaveFolder row is read later and replaces it, with 0 if the key
    // is missing. On a first run the 1 goes into the new file and is read back from there.
    if (ConfigState.StartDriveType != DRIVE_FIXED)
        GuiState.FixedSaveFolder = 1;

    // The file beside the program when it can be read, else the one in the
    // user's configuration folder; the exit writes back to the file read. A
    // fallback written after the file beside the program holds the settings
    // of an exit that could not write that file, so it is the one read.
    char *fallback = ConfigState.FallbackPath;
    const bool haveFallback = FallbackConfigPath(standsFor, fallback);
    if (!haveFallback)
        fallback[0] = 0;
    // With no path at all to report, UnsavedPath stays empty and the exit uses the message that
    // names the place beside the program.
    if (!primary && !haveFallback) {
        // Nowhere to keep the settings: the exit says so.
        ConfigState.ConfigDisabled = 1;
        ConfigState.UnsavedError = ENAMETOOLONG;
        return;
    }
    const bool primaryThere = primary && FileExists(primary), fallbackThere = haveFallback && FileExists(fallback);
    const bool primaryReadable = primaryThere && FileReadable(primary);
    // Each reason is taken right after its probe, since the next one may overwrite errno. It is
    // used just when the file is there and could not be read.
    const int primaryError = errno;
    const bool fallbackReadable = fallbackThere && FileReadable(fallback);
    const int fallbackError = errno;
    // The file beside the program wins unless the fallback is readable and strictly newer. If it
    // cannot be read, a readable fallback is taken whatever its age.
    if (primaryReadable && !(fallbackReadable && NewerThan(fallback, primary))) {
        CopyPath(ConfigState.ConfigFilePath, CONFIG_PATH_SIZE, primary);
    } else if (fallbackReadable) {
        CopyPath(ConfigState.ConfigFilePath, CONFIG_PATH_SIZE, fallback);
    } else {
        // A first run, or files that are there but cannot be read: a new
        // file where none stands, never one over a file that was not read.
        if (!FolderExists(SaveFolder))
            CreateDirectoryA(SaveFolder, nullptr);
        // Set before the rows are read, so that the window rectangle row knows to leave the
        // rectangle alone.
        ConfigState.ConfigFirstRun = 1;
        // Where none can be made, the exit names the last place tried and
        // why it failed.
        const auto unsaved = [](const char *path, int error) {
            CopyPath(ConfigState.UnsavedPath, CONFIG_PATH_SIZE, path);
            // An error of 0 would look like no failure at exit, so it is replaced by EIO.
            ConfigState.UnsavedError = error ? error : EIO;
        };
        const char *made = nullptr;
        if (primary && !primaryThere && WriteConfigTo(primary)) {
            made = primary;
        } else {
            // For a file that could not be made, errno still comes from the WriteConfigTo call
            // just above; for one that was there, it is the reason the probe gave.
            if (primary)
                unsaved(primary, primaryThere ? primaryError : errno);
            // The calls here overwrite what was noted for the file beside the program, which is
            // how the last place tried ends up in the message.
            if (haveFallback && fallbackThere)
                unsaved(fallback, fallbackError);
            else if (haveFallback && MakeFolderOf(fallback) && WriteConfigTo(fallback))
                made = fallback;
            else if (haveFallback)
                unsaved(fallback, errno);
        }
        // Returns before any row is read, so the settings keep their defaults for this run.
        if (!made) {
            ConfigState.ConfigDisabled = 1;
            ConfigState.ConfigFirstRun = 0;
            return;
        }
        CopyPath(ConfigState.ConfigFilePath, CONFIG_PATH_SIZE, made);
        // The first place may have failed before the second worked, so its note is cleared.
        ConfigState.UnsavedPath[0] = 0;
        ConfigState.UnsavedError = 0;
    }
    ProfileForget();
    // Rows are read after a first run as well, from the file just written.
    for (const ConfigSection &section : ConfigSections)
        for (size_t r = 0; r < section.Count; r++)
            ReadRow(section.Name, section.Rows[r]);
    // The flag has served its purpose once the rows are read; left set, it would make a later read
    // skip the rectangle.
    ConfigState.ConfigFirstRun = 0;
}

}  // namespace

void LoadConfigFileFor(const char *executablePath)
{
    char primary[CONFIG_PATH_SIZE];
    // Without a program path neither candidate file can be named, so saving is disabled and no
    // error is recorded.
    if (!executablePath || !executablePath[0]) {
        ConfigState = ConfigStateRecord{};
        ConfigState.ConfigDisabled = 1;
        return;
    }
    // A null primary tells the loader that the path beside the program does not fit. The full path
    // is passed along anyway, because the fallback's name is a hash of all of it.
    LoadConfigFileBeside(ConfigPathOf(executablePath, primary) ? primary : nullptr, FileBesideProgram(executablePath));
}

void LoadConfigFile()
{
    // The whole path, however long: a program with no room for the file
    // beside it still has a fallback of its own.
    char executable[4200];
    const DWORD length = GetModuleFileNameA(nullptr, executable, sizeof executable);
    // A length equal to the buffer size means the path was cut, and a cut path would stand for
    // another program.
    if (length == 0 || length >= sizeof executable) {
        ConfigState = ConfigStateRecord{};
        ConfigState.ConfigDisabled = 1;
        return;
    }
    LoadConfigFileFor(executable);
}

// ---------------------------------------------------------------------------
// Path helpers
// ---------------------------------------------------------------------------

bool IsShiftJisPair(const char *text)
{
    // Read as unsigned, since char may be signed and lead bytes start at 0x81. Looking at p[1] is
    // fine on the last character, where it is the terminator and lies outside both ranges.
    const uint8 *p = (const uint8 *)text;
    return ((p[0] >= 0x81 && p[0] <= 0x9F) || (p[0] >= 0xE0 && p[0] <= 0xFC)) &&
           ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFC));
}

// Steps over double-byte characters whole, because a second byte can equal a backslash: in the
// pair 83 5C the 5C is half a character and must stay.
void ReplaceSingleByteChar(char *s, char from, char to)
{
    const size_t length = strlen(s);
    for (size_t i = 0; i < length;) {
        if (i + 1 < length && IsShiftJisPair(s + i)) {
            i += 2;
            continue;
        }
        if (s[i] == from)
            s[i] = to;
        i++;
    }
}

void CompleteDriveRoot(char *s)
{
    if (s[0] && s[1] == ':' && s[2] == 0) {
        s[2] = '\\';
        s[3] = 0;
    }
}

// Paths use the system's separator; on Windows both "\\" and "/" separate,
// so the helpers work on "/" there and give "\\" back.
void StripTrailingSeparator(char *s)
{
    // Forward slashes in the input also come back as backslashes on Windows, since both end up as
    // the same character.
    if (PATH_SEPARATOR == '\\')
        ReplaceSingleByteChar(s, '\\', '/');
    // Looking at the last byte alone is enough: a slash is 0x2F, below the range of second bytes,
    // so it cannot be half of a character.
    const size_t length = strlen(s);
    // A lone root separator stays: it is a folder of its own.
    if (length > 1 && s[length - 1] == '/')
        s[length - 1] = 0;
    if (PATH_SEPARATOR == '\\')
        ReplaceSingleByteChar(s, '/', '\\');
}

// Cuts the path in place down to its folder: C:\roms\a.smc becomes C:\roms. Text without a
// separator is left as it is, apart from the slashes on Windows.
void DirectoryOfPath(char *s)
{
    if (PATH_SEPARATOR == '\\')
        ReplaceSingleByteChar(s, '\\', '/');
    // The last separator not inside a double-byte character.
    const size_t length = strlen(s);
    // The length stands for no separator found, since no index in the loop reaches it.
    size_t last = length;
    for (size_t i = 0; i < length;) {
        if (i + 1 < length && IsShiftJisPair(s + i)) {
            i += 2;
            continue;
        }
        if (s[i] == '/')
            last = i;
        i++;
    }
    if (last != length) {
        // A separator at index 0 is the root and stays, so /a.smc becomes /. For C:\a.smc the cut
        // leaves C:, which CompleteDriveRoot turns back into C:\.
        s[last == 0 ? 1 : last] = 0;
        CompleteDriveRoot(s);
    }
    if (PATH_SEPARATOR == '\\')
        ReplaceSingleByteChar(s, '/', '\\');
}
