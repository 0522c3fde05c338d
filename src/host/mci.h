// The platform layer's media control interface for track audio: a WAVE
// player and a CD player behind mciSendCommandA. What the tests and a
// player's disc images need of it.
#pragma once
#include "win32.h"

#include <string>
#include <vector>

// When this environment variable names a disc image (a .cue sheet), the CD
// device plays it in place of an optical drive.
constexpr const char *CD_IMAGE_VARIABLE = "TAMRIKOV_CD_IMAGE";

// Every command sent while MciLogOn is set, with its outcome.
struct MciLogEntry {
    MCIDEVICEID Device;
    UINT Command;
    DWORD Flags;
    std::string Element;    // MCI_OPEN: the element text
    DWORD From;             // MCI_PLAY with MCI_FROM
    MCIERROR Result;
    MCIDEVICEID Opened;     // MCI_OPEN: the id given
};
extern std::vector<MciLogEntry> MciLog;
extern bool MciLogOn;

// The optical drives the CD device counts "A:", "B:" ... through, in order.
// Tests put in a lister of their own so that no device file is touched.
typedef std::vector<std::string> (*MciDriveLister)();
extern MciDriveLister MciListDrives;

// Open devices, for checks that nothing is left open.
uint32_t MciOpenDeviceCount();
// Waits until every playing device's buffer is full or holds the rest of
// its source (tests; at most timeoutMs).
bool MciWaitForStreams(uint32_t timeoutMs);
