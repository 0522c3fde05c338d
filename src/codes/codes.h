// Built-in per-game codes and the user's code sets (read from "TOV_CHT.ini"):
// the code commands, their state and the per-frame repeat. With no code
// selected and no set switched on nothing is written.
#pragma once
#include <type_traits>

#include "port.h"

// One numbering shared with the movie events and the user code sets.
enum : uint8 {
    CODE_CMD_RESET = 17,
    CODE_CMD_TOGGLE = 18,
    CODE_CMD_NEXT = 19,
    CODE_CMD_REPEAT = 20,
    CODE_CMD_END_REPEAT = 21,
    CODE_CMD_APPLY = 22,
};

// The built-in codes' state, stored byte for byte in movie events and in the
// movie's state block.
struct CodeStateRecord {
    uint8 SelectedIndex;  // the selected code of the loaded title, 1 to n; 0 none
    uint8 On;             // the applied code repeats every frame
    uint8 Repeating;      // a repeat has run since the code went on
    uint8 Toggle;         // flipped by alternating-value codes
    uint8 StepBack;       // 1 only while a previous-code command runs
};
static_assert(sizeof(CodeStateRecord) == 5 && std::is_trivially_copyable_v<CodeStateRecord>);
extern CodeStateRecord CodeState;

// Commands 17 to 22 act; any other number only reaches the movie recorder.
void RunCodeCommand(int command);
// The two lists' dispatchers.
void RunJapaneseCodeCommand(int command);
void RunUsCodeCommand(int command);

// Once per emulated frame, after the other per-frame hooks.
void TickCodes();

// A code event replayed from a movie: the five state bytes as recorded, then
// the command (CODE_CMD_TOGGLE or CODE_CMD_NEXT) carried out without being
// recorded again.
void ReplayCodeEvent(uint8 command, const uint8 *state);

// The hot-key actions on the built-in codes; none acts while a movie plays.
enum : uint8 { CODE_KEY_NEXT, CODE_KEY_TOGGLE, CODE_KEY_PREVIOUS };
void RunCodeHotKey(uint8 action);

// ---------------------------------------------------------------------------
// User code sets
// ---------------------------------------------------------------------------

enum : uint32 { MAX_USER_CODE_SETS = 99, MAX_USER_CODES_PER_SET = 100 };
enum : uint8 { USER_CODE_RESTORE = 1, USER_CODE_REPEAT = 2, USER_CODE_ONCE = 3 };

struct UserCodeSet {
    uint8 Count;                             // writes, 0..100
    uint8 Kind;                              // 0 empty, else USER_CODE_*
    char Name[100];                          // quoted name, or " "
    uint8 Values[MAX_USER_CODES_PER_SET];
    uint32 Offsets[MAX_USER_CODES_PER_SET];  // work-RAM offset 0..0x1FFFF
};
extern UserCodeSet UserCodeSets[MAX_USER_CODE_SETS];

struct UserCodeStateRecord {
    uint8 CurrentSet;   // 0-98, shown as 1-99
    uint8 RepeatOn;     // written again at every frame end
    uint8 Applied;      // the last apply, repeat or restore found writes
    uint8 OneShot;      // the last apply was of a USER_CODE_ONCE set
    uint8 SavedBytes[MAX_USER_CODES_PER_SET];  // what the last apply overwrote
};
extern UserCodeStateRecord UserCodeState;

// CODE_CMD_RESET, _REPEAT, _END_REPEAT and _APPLY act on the current set.
void RunUserCodeCommand(int command);

// The user code actions: the next set, the previous one, ten sets on, and
// on/off. Returns the status text to show, or null for none; the text lives
// until the next call.
enum : uint8 { USER_CODE_NEXT_SET, USER_CODE_PREVIOUS_SET, USER_CODE_SKIP_SETS, USER_CODE_ON_OFF };
const char *RunUserCodeAction(uint8 action);
