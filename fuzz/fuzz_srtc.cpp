// Fuzzes the S-RTC: a state block as a battery file may hold it, then a
// stream of port writes, port reads and host-clock jumps of any size and
// direction.
#include <cstdint>

#include "hostclock.h"
#include "settings.h"
#include "srtc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < SRTC_STATE_BYTES)
        return 0;
    Settings.SRTCPresent = 1;
    SRTCUnpackState(data, &SRTCState);
    int64 now = SRTCState.HostTime;
    HostTimeInject(&now);
    for (size_t i = SRTC_STATE_BYTES; i + 1 < size; i += 2) {
        const uint8 op = data[i], value = data[i + 1];
        switch (op & 3) {
        case 0: SRTCWriteRegister(value, 0x2801); break;
        case 1: SRTCReadRegister(0x2800); break;
        case 2:
            // Jumps from a second to centuries, forwards and backwards; the
            // clock wraps rather than overflowing a signed sum.
            now = (int64)((uint64)now + ((uint64)(int64)(int8)value << ((op >> 2) & 63)));
            HostTimeInject(&now);
            break;
        default: {
            uint8 block[SRTC_STATE_BYTES];
            SRTCPackState(SRTCState, block);
            SRTCUnpackState(block, &SRTCState);
            break;
        }
        }
        if (SRTCState.Index < -1 || SRTCState.Index > SRTC_DIGITS)
            __builtin_trap();
    }
    HostTimeInject(nullptr);
    return 0;
}
