// S-RTC ports and the state block kept after the save RAM. The clock itself
// is not emulated yet: the ports read as an idle chip.
#include "srtc.h"

#include <cstring>

#include "memmap.h"

namespace {

struct SrtcStateRecord {
    uint8 Block[SRTC_STATE_BYTES];  // as stored in the battery file
    int8 Index;                     // -1 idle
    uint8 ReadMode;
};
SrtcStateRecord SrtcState = {{}, -1, 1};

// Offset of the state block in SaveRam, or -1 when it would not fit.
int32 BlockOffset()
{
    if (!Memory.SaveRam || Memory.SaveRamSizeCode > 9)
        return -1;
    const uint32 offset = 1u << (Memory.SaveRamSizeCode + 10);
    return offset + SRTC_STATE_BYTES <= 0x80000 ? (int32)offset : -1;
}

} // namespace

uint8 SRTCReadRegister(uint16) { return OpenBus; }
void SRTCWriteRegister(uint8, uint16) {}

void SRTCReset()
{
    SrtcState.Index = -1;
    SrtcState.ReadMode = 1;
}

void SRTCPreSave()
{
    const int32 at = BlockOffset();
    if (at >= 0)
        memcpy(Memory.SaveRam + at, SrtcState.Block, SRTC_STATE_BYTES);
}

void SRTCPostLoad()
{
    const int32 at = BlockOffset();
    if (at >= 0)
        memcpy(SrtcState.Block, Memory.SaveRam + at, SRTC_STATE_BYTES);
}

void SRTCPowerOn()
{
    memset(SrtcState.Block, 0, sizeof SrtcState.Block);
    SRTCReset();
}
