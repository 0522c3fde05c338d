// Built-in per-game codes and the user's code sets: the per-frame repeat.
// The selection commands come later; with no set switched on nothing is written.
#include "codes.h"

#include "memmap.h"

UserCodeSet UserCodeSets[MAX_USER_CODE_SETS];
CodeStateRecord CodeState;
uint8 SelectedUserCodeSet;
uint8 UserCodeSetOn;

void TickCodes() {
    if (!UserCodeSetOn || SelectedUserCodeSet >= MAX_USER_CODE_SETS || !Memory.WorkRam)
        return;
    const UserCodeSet &set = UserCodeSets[SelectedUserCodeSet];
    if (set.Kind == 0)
        return;
    uint32 count = set.Count <= MAX_USER_CODE_WRITES ? (uint32)set.Count : (uint32)MAX_USER_CODE_WRITES;
    for (uint32 i = 0; i < count; i++)
        Memory.WorkRam[set.Offset[i] & 0x1FFFF] = set.Value[i];
    // A set applied once switches itself off after its writes.
    if (set.Kind == 3)
        UserCodeSetOn = 0;
}
