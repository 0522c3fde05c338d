// Random streams into the SA-1's register page and its bus, with slices of
// the processor (running whatever the stream left in I-RAM and BW-RAM),
// window and mask changes and snapshot-style rewrites of the registers
// followed by SA1PostLoad.
#include <cstdio>

#include "fuzz_stream.h"
#include "sa1.h"

namespace {

constexpr uint32 SAVE_MASKS[] = {0, 0x7FF, 0x1FFF, 0xFFFF, 0x1FFFF, 0x7FFFF, 0xFFFFFFFF};

void Check()
{
    const SA1StateRecord &s = SA1State;
    const bool fetchInside = (uintptr_t)s.PcPtr >= (uintptr_t)s.FetchStart &&
                             (uintptr_t)s.PcPtr <= (uintptr_t)s.FetchLimit &&
                             (uintptr_t)s.FetchLimit - (uintptr_t)s.FetchStart == 0x1000;
    // A console reset leaves the bitmap format as it was: 0 is the power-on
    // value, read as 4 bits.
    if ((s.SA1OpTable && !fetchInside) || s.BitPosition > 15 || s.CharDmaState > 7 ||
        (s.BitmapFormat != 0 && s.BitmapFormat != 2 && s.BitmapFormat != 4))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = false;
    if (!quiet) {
        // The register traces go to standard output; the fuzzer's log stays readable.
        quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    }
    FuzzStartMemoryOnce();
    memset(Memory.RegisterMirror, 0, REGISTER_MIRROR_SIZE);
    memset(Memory.SaveRam, 0, SAVE_RAM_SIZE);
    Settings.SA1Present = 1;
    Memory.SaveRamMask = 0x1FFFF;
    Memory.CalculatedSize = 0x100000;
    Memory.MapSa1();
    SA1InitRegisters();
    SA1State.SA1IdleLoopPc = 0;

    FuzzStream in{data, size};
    FuzzAccess a;
    while (in.Next(a)) {
        switch (a.Kind & 7) {
        case 0: SA1WriteRegister(a.Value, (uint16)(0x2200 + (a.Address & 0xFF))); break;
        case 1: (void)SA1ReadRegister((uint16)(0x2300 + (a.Address & 0x0F))); break;
        case 2: (void)SA1ReadRegister((uint16)a.Address); break;
        case 3: SA1BusWriteByte(a.Value, a.Address); break;
        case 4: (void)SA1BusReadWord(a.Address); break;
        case 5:
            for (uint32 i = 0; i <= (a.Value & 15u); i++) {
                SA1State.SA1Executing = SA1State.SA1OpTable ? 1 : 0;
                SA1RunSlice();
            }
            break;
        case 6:
            Memory.RegisterMirror[0x2200 + (a.Address & 0xFF)] = a.Value;
            SA1Registers.PC = (uint16)(a.Address >> 8);
            SA1Registers.PB = a.Value;
            SA1Registers.P = (uint16)(a.Address & 0x1FF);
            SA1PostLoad();
            break;
        default:
            Memory.SaveRamMask = SAVE_MASKS[a.Value % (sizeof SAVE_MASKS / sizeof SAVE_MASKS[0])] &
                                 (a.Value & 0x80 ? SAVE_RAM_SIZE - 1 : 0xFFFFFFFF);
            Memory.CalculatedSize = (a.Address & 0x7FFFFF) + 1;
            break;
        }
        Check();
    }
    return 0;
}
