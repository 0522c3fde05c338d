// Built-in per-game codes and the user's code sets (read from "TOV_CHT.ini").
// With no code selected nothing is written.
#pragma once
#include "port.h"

enum : uint32 { MAX_USER_CODE_SETS = 99, MAX_USER_CODE_WRITES = 100 };

struct UserCodeSet {
    uint8 Count;                           // stored writes, 0..100
    uint8 Kind;                            // 0 unused; 1, 2 or 3 as "CODE%02d-ON"
    char Name[100];                        // quoted name, or " "
    uint8 Value[MAX_USER_CODE_WRITES];
    uint32 Offset[MAX_USER_CODE_WRITES];   // work-RAM offset 0..0x1FFFF
};
extern UserCodeSet UserCodeSets[MAX_USER_CODE_SETS];

struct CodeStateRecord {
    uint8 SelectedCode;
    uint8 On;
    uint8 Repeat;
    uint8 ApplyByte;
    uint8 ListOffset;
};
extern CodeStateRecord CodeState;

extern uint8 SelectedUserCodeSet;   // 0-98
extern uint8 UserCodeSetOn;

void TickCodes();
