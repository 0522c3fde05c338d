// The configuration file: every persistent option of the program, read once
// at start-up over the built-in defaults and written whole at shutdown.
#pragma once
#include "port.h"

#include <string>

constexpr uint32 CONFIG_PATH_SIZE = 260;
// Stands for the start directory's drive letter in the first position of a
// saved path.
constexpr char PATH_DRIVE_PLACEHOLDER = '@';

struct ConfigStateRecord {
    char ConfigFilePath[CONFIG_PATH_SIZE];
    uint8 ConfigDisabled;
    uint8 ConfigFirstRun;
    uint8 StartDriveType;
    // When no place could take the file at start-up: the last one tried and
    // why, which the exit says.
    char UnsavedPath[CONFIG_PATH_SIZE];
    int32 UnsavedError;
    // This copy's file in the user's configuration folder ("" for none).
    char FallbackPath[CONFIG_PATH_SIZE];
};
extern ConfigStateRecord ConfigState;
// The current directory when the program started.
extern char StartDirectory[CONFIG_PATH_SIZE];

// Reads the file beside the executable when it can be read, else this
// copy's own file in the user's configuration folder (the newer of the two
// when both can be read), whose name carries a hash of the path of the file
// beside the executable: no copy reads or writes another's. On the first
// run it creates one with every default, beside the executable when that
// folder can be written, else in the user's folder. A file that is there
// but cannot be read is never written over. A program whose path is too
// long for a file beside it uses the user's folder alone.
void LoadConfigFile();
// The same for a given executable path; the tests use it.
void LoadConfigFileFor(const char *executablePath);
// Writes every setting back to the file read. When that write fails, the
// user's folder's file is written instead and a message box says so (or
// says that nothing was saved, and why); a file read that is read-only is
// kept, with no copy elsewhere, and the box says so. When no file could be
// made at start-up, nothing is written and the box says so.
void SaveConfigFile();
inline constexpr const char CONFIG_SAVED_ELSEWHERE_TEXT[] =
    "Settings could not be saved to \"%s\" (%s); they were saved to \"%s\".";
inline constexpr const char CONFIG_NOT_SAVED_TEXT[] = "Settings could not be saved to \"%s\": %s";
// A program whose path leaves no room for the file beside it, where there is
// no user's folder to take it (%s: the reason).
inline constexpr const char CONFIG_NOT_SAVED_BESIDE_PROGRAM_TEXT[] =
    "Settings could not be saved beside the program: %s";
inline constexpr const char CONFIG_NOT_SAVED_EITHER_TEXT[] =
    "Settings could not be saved to \"%s\" (%s) nor to \"%s\": %s";
// The whole file as SaveConfigFile writes it, CR LF line ends (the saved
// paths in the records are rewritten on the way, as at shutdown).
std::string FormatConfigFile();

// Path helpers that never split a double-byte character.
bool IsShiftJisPair(const char *p);
void ReplaceSingleByteChar(char *s, char from, char to);
void DirectoryOfPath(char *s);
void StripTrailingSeparator(char *s);
void CompleteDriveRoot(char *s);

// A key code as saved: 0 unless it is a virtual key below 256 or a joystick
// input the input code can name.
uint16 ValidKeyCode(uint32 code);
constexpr uint32 HOTKEY_FUNCTION_LAST = 27;
