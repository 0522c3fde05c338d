// The code commands: one entry for the built-in codes' commands, their
// replay from movies, the per-frame repeat, and the user's code sets.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "codelist.h"
#include "codes.h"
#include "memmap.h"
#include "movie.h"

CodeStateRecord CodeState;
UserCodeSet UserCodeSets[MAX_USER_CODE_SETS];
UserCodeStateRecord UserCodeState;

namespace {

uint8 *CodeStateBytes() { return reinterpret_cast<uint8 *>(&CodeState); }

// Switching a code off that is on: the repeat ends at the next frame end.
void SwitchCodeOff() {
    CodeState.On = 0;
    ShowCodeMessage("Rock Code Off");
}

bool MoviePlaying() { return MovieState.State == MOVIE_PLAYING; }

}  // namespace

void RunCodeCommand(int command) {
    // The recorder keeps the toggle and next commands with the state as it
    // is before they act; a number no event can carry is not handed on.
    if (command >= 0 && command <= 0xFF)
        RecordMovieEvent((uint8)command, MovieState.PendingReset);
    if (command == CODE_CMD_TOGGLE) {
        command = CODE_CMD_APPLY;
        if (CodeState.On == 1) {
            SwitchCodeOff();
            return;
        }
    }
    if (command == CODE_CMD_REPEAT)
        CodeState.Repeating = 1;
    else if (command == CODE_CMD_END_REPEAT)
        CodeState.Repeating = 0;
    if (command >= CODE_CMD_NEXT && command <= CODE_CMD_APPLY) {
        if (const CodeList *list = ChooseCodeList())
            RunCodeListCommand(*list, command);
    } else if (command == CODE_CMD_RESET) {
        CodeState = CodeStateRecord{};
    }
}

void ReplayCodeEvent(uint8 command, const uint8 *state) {
    if (!state)
        return;
    std::memcpy(CodeStateBytes(), state, sizeof CodeState);
    if (command == CODE_CMD_TOGGLE && CodeState.On == 1) {
        SwitchCodeOff();
    } else if (command == CODE_CMD_TOGGLE || command == CODE_CMD_NEXT) {
        if (const CodeList *list = ChooseCodeList())
            RunCodeListCommand(*list, command == CODE_CMD_TOGGLE ? CODE_CMD_APPLY : CODE_CMD_NEXT);
    }
    // A replayed previous-code command ends as the hot-key's own does.
    CodeState.StepBack = 0;
}

void RunCodeHotKey(uint8 action) {
    if (MoviePlaying())
        return;
    switch (action) {
    case CODE_KEY_NEXT:
        RunCodeCommand(CODE_CMD_NEXT);
        break;
    case CODE_KEY_TOGGLE:
        RunCodeCommand(CODE_CMD_TOGGLE);
        break;
    case CODE_KEY_PREVIOUS:
        CodeState.StepBack = 1;
        RunCodeCommand(CODE_CMD_NEXT);
        CodeState.StepBack = 0;
        break;
    default:
        break;
    }
}

void TickCodes() {
    if (CodeState.On)
        RunCodeCommand(CODE_CMD_REPEAT);
    else if (CodeState.Repeating)
        RunCodeCommand(CODE_CMD_END_REPEAT);
    // A movie replays exactly what was recorded: no user set is written into it.
    if (UserCodeState.RepeatOn && !MovieActive())
        RunUserCodeCommand(CODE_CMD_REPEAT);
    else
        UserCodeState.RepeatOn = 0;
}

// ---------------------------------------------------------------------------
// User code sets
// ---------------------------------------------------------------------------

namespace {

UserCodeSet &CurrentUserSet() { return UserCodeSets[UserCodeState.CurrentSet % MAX_USER_CODE_SETS]; }

uint32 UserSetCount(const UserCodeSet &set) {
    return set.Count <= MAX_USER_CODES_PER_SET ? (uint32)set.Count : (uint32)MAX_USER_CODES_PER_SET;
}

uint8 &UserWorkRam(uint32 offset) { return Memory.WorkRam[offset & (WORK_RAM_SIZE - 1)]; }

const char *UserKindText(uint8 kind) {
    static const char *const Texts[] = {" ", "[P]", "[R]", "[N]"};
    return kind < std::size(Texts) ? Texts[kind] : " ";
}

char UserCodeStatus[160];

const char *FormatUserStatus(const char *lead) {
    const UserCodeSet &set = CurrentUserSet();
    snprintf(UserCodeStatus, sizeof UserCodeStatus, "%s%d %s %.*s", lead, UserCodeState.CurrentSet + 1,
             UserKindText(set.Kind), (int)sizeof set.Name, set.Name);
    return UserCodeStatus;
}

}  // namespace

void RunUserCodeCommand(int command) {
    UserCodeSet &set = CurrentUserSet();
    const uint32 count = UserSetCount(set);
    UserCodeStateRecord &st = UserCodeState;
    switch (command) {
    case CODE_CMD_APPLY:
        if (!count) {
            st.Applied = st.OneShot = 0;
            break;
        }
        for (uint32 i = 0; i < count; i++) {
            st.SavedBytes[i] = UserWorkRam(set.Offsets[i]);
            UserWorkRam(set.Offsets[i]) = set.Values[i];
        }
        st.Applied = 1;
        st.OneShot = set.Kind == USER_CODE_ONCE ? 1 : 0;
        if (st.OneShot)
            st.RepeatOn = 0;
        break;
    case CODE_CMD_REPEAT:
        for (uint32 i = 0; i < count; i++)
            UserWorkRam(set.Offsets[i]) = set.Values[i];
        st.Applied = count ? 1 : 0;
        break;
    case CODE_CMD_END_REPEAT:
        if (set.Kind != USER_CODE_RESTORE)
            break;
        // In write order: an offset the set writes twice ends with what its
        // second write found, the set's own first value.
        for (uint32 i = 0; i < count; i++)
            UserWorkRam(set.Offsets[i]) = st.SavedBytes[i];
        st.Applied = count ? 1 : 0;
        break;
    case CODE_CMD_RESET:
        st.CurrentSet = st.RepeatOn = st.Applied = 0;
        break;
    default:
        break;
    }
}

// Ten sets on, landing on the last set of that ten (9, 19, ... 89, and 98
// for the short last ten); from the last set back to the first.
static uint8 SkipTenSets(uint32 set) {
    const uint32 next = set + 10;
    if (next == MAX_USER_CODE_SETS - 1 + 10)
        return 0;
    if (next >= MAX_USER_CODE_SETS - 1)
        return MAX_USER_CODE_SETS - 1;
    return (uint8)((next - 9) / 10 * 10 + 9);
}

const char *RunUserCodeAction(uint8 action) {
    UserCodeStateRecord &st = UserCodeState;
    if (action == USER_CODE_ON_OFF) {
        if (MovieActive())
            return nullptr;
        st.RepeatOn = st.RepeatOn ? 0 : 1;
        RunUserCodeCommand(st.RepeatOn ? CODE_CMD_APPLY : CODE_CMD_END_REPEAT);
        if (!st.Applied)
            return nullptr;
        return st.RepeatOn || st.OneShot ? FormatUserStatus("Run User Code #") : "User Code Off";
    }
    if (action > USER_CODE_SKIP_SETS)
        return nullptr;
    // The set that is on ends first; a restorable one puts its bytes back.
    if (st.RepeatOn)
        RunUserCodeCommand(CODE_CMD_END_REPEAT);
    st.RepeatOn = 0;
    const uint32 set = st.CurrentSet % MAX_USER_CODE_SETS;
    if (action == USER_CODE_NEXT_SET)
        st.CurrentSet = (uint8)((set + 1) % MAX_USER_CODE_SETS);
    else if (action == USER_CODE_PREVIOUS_SET)
        st.CurrentSet = (uint8)(set == 0 ? MAX_USER_CODE_SETS - 1 : set - 1);
    else
        st.CurrentSet = SkipTenSets(set);
    return FormatUserStatus("Select User Code #");
}
