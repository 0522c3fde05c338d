// The headless backend's own records: what the runner and the tests set and
// read in place of a window, a clock and input devices.
#pragma once
#include "frontend.h"

// Pictures handed over by PresentFrame (counted for the runner).
extern uint32 PresentedFrames;
// The pointer the mouse and Super Scope services answer from.
extern PointerInputRecord HeadlessPointer;

struct HeadlessOptionsRecord {
    uint8 RenderFrames;     // SyncSpeed marks every frame drawn (else none)
    uint8 QuietMessages;    // ShowCoreMessage keeps the text without printing it
    int32 LastWidth;        // size of the last presented frame
    int32 LastHeight;
};
extern HeadlessOptionsRecord HeadlessOptions;
// The text of the latest ShowCoreMessage call.
extern char LastCoreMessage[CORE_MESSAGE_TEXT_SIZE];

// Opens a cartridge as the program's open command does: CMemory::LoadROM
// reads, identifies and resets, then the battery RAM is read when its file
// exists. The running game's battery RAM is not written first (a headless
// run writes nothing). On failure, false and one line saying why in reason.
bool LoadCartridgeFile(const char *path, char *reason, uint32 reasonSize);
// "key: value" lines for the loaded cartridge: title, layout, ROM size, save
// RAM size, chips, video, CRC-32.
void FormatCartridgeInfo(char *out, uint32 size);
