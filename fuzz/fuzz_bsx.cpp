// Fuzzes the satellite add-on's entry points: a stream of (operation,
// address, value) records drives the memory controller, the flash pack, the
// stream registers and a snapshot restore of damaged state; after each
// record every host entry of both maps must lie inside a real buffer.
#include <cstring>

#include "bsx.h"
#include "fuzz_maps.h"
#include "memmap.h"
#include "settings.h"
#include "headless.h"

namespace {

// Addresses the add-on decodes, so most records reach its registers.
uint32 Address(const uint8 *r)
{
    const uint32 pick = r[1] & 3;
    if (pick == 0)
        return ((uint32)(r[2] % 16) << 16) | 0x5000;  // controller registers 0-15
    if (pick == 3)
        return 0x2180 + (r[2] & 0x3F);                // stream registers and around
    static constexpr uint16 FLASH[4] = {0x5555, 0x2AAA, 0x0000, 0x8000};
    const uint32 offset = (r[2] & 0x80) ? FLASH[r[2] & 3] : ((uint32)r[2] << 8 | r[3]);
    return 0xC00000 | offset;  // the memory pack's bank
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    if (!started) {
        SetDefaultSettings();
        if (!Memory.Init())
            __builtin_trap();
        HeadlessOptions.QuietMessages = 1;
        started = true;
    }
    // A fresh add-on each run, before its first map rebuild.
    Settings.SatellitePresent = 1;
    Settings.SatelliteBiosBoot = 1;
    Settings.SatelliteBiosImage = size & 1;
    BsxMappedImage = nullptr;
    BsxPsramSourceByte = size ? data[0] & 3 : 0;
    BSXState = BSXStateRecord{};
    if (size & 2)
        BSXReset();

    for (size_t i = 1; i + 4 <= size; i += 4) {
        const uint8 *r = data + i;
        const uint32 a = Address(r);
        switch (r[0] & 7) {
        case 0:
        case 1:
            BSXWrite(r[3], a);
            break;
        case 2:
            (void)BSXRead(a);
            break;
        case 3:
            BSXWriteRegister(r[3], (uint16)a);
            break;
        case 4:
            (void)BSXReadRegister((uint16)a);
            break;
        case 5: {
            // A snapshot block of arbitrary bytes, then its restore.
            uint8 *state = reinterpret_cast<uint8 *>(&BSXState);
            state[(r[1] << 8 | r[2]) % sizeof BSXState] = r[3];
            BSXPostLoad();
            break;
        }
        case 6:
            BsxPsramSourceByte = r[3] & 3;
            break;
        default:
            BSXReset();
            break;
        }
        FuzzCheckMap(Memory.ReadMap);
        FuzzCheckMap(Memory.WriteMap);
    }
    return 0;
}
