// SPC7110: data ROM banks, the decompressed-data port and the register file.
// The decompressor and the clock are not emulated yet: the output buffer is
// served as it stands and the registers read back what was written.
#include "spc7110.h"

#include <cstring>

#include "memmap.h"

SPC7110StateRecord SPC7110State;
void (*SPC7110PackRelease)() = nullptr;

namespace {

constexpr uint32 MEBIBYTE = 0x100000;

// Image offset of the byte at a data-ROM bus address (banks D0-FF), or ~0.
uint32 DataRomOffset(uint32 address)
{
    const uint32 bank = (address >> 16) & 0xFF;
    if (bank < 0xD0)
        return ~0u;
    const uint32 window = (bank - 0xD0) >> 4;   // D0, E0, F0
    return (uint32)SPC7110State.DataRomBank[window] * MEBIBYTE + (address & 0xFFFFF);
}

} // namespace

uint8 SPC7110ReadDataRom(uint32 address)
{
    const uint32 offset = DataRomOffset(address);
    if (!SPC7110State.DataRom || offset >= SPC7110State.DataRomSize)
        return OpenBus;
    return SPC7110State.DataRom[offset];
}

uint8 *SPC7110BankPointer(uint32 address)
{
    const uint32 offset = DataRomOffset(address & 0xFF0000);
    if (!SPC7110State.DataRom || offset == ~0u || offset + 0x10000 > SPC7110State.DataRomSize)
        return nullptr;
    return const_cast<uint8 *>(SPC7110State.DataRom) + offset;
}

uint8 SPC7110ReadRegister(uint16 address)
{
    SPC7110StateRecord &s = SPC7110State;
    if (address == 0x4800) {
        const uint8 v = s.Output[s.ReadPosition];
        s.ReadPosition = (uint16)(s.ReadPosition + 1);
        s.RemainingCount = (uint16)(s.RemainingCount - 1);
        return v;
    }
    if (address >= 0x4800 && address < 0x4840)
        return s.Registers[address - 0x4800];
    return OpenBus;
}

void SPC7110WriteRegister(uint8 value, uint16 address)
{
    SPC7110StateRecord &s = SPC7110State;
    if (address < 0x4800 || address >= 0x4840)
        return;
    s.Registers[address - 0x4800] = value;
    switch (address) {
    case 0x4805: s.DataOffset = (uint16)((s.DataOffset & 0xFF00) | value); break;
    case 0x4806: s.DataOffset = (uint16)((s.DataOffset & 0x00FF) | (value << 8)); break;
    case 0x4809: s.RemainingCount = (uint16)((s.RemainingCount & 0xFF00) | value); break;
    case 0x480A: s.RemainingCount = (uint16)((s.RemainingCount & 0x00FF) | (value << 8)); break;
    case 0x4830: Memory.SetSpc7110SaveRamAccess(value); break;
    case 0x4831: case 0x4832: case 0x4833: s.DataRomBank[address - 0x4831] = value & 7; break;
    default: break;
    }
}

void SPC7110Init()
{
    SPC7110State.DataRom = Memory.Rom + MEBIBYTE;
    SPC7110State.DataRomSize = Memory.CalculatedSize > MEBIBYTE ? Memory.CalculatedSize - MEBIBYTE : 0;
}

void SPC7110Reset()
{
    SPC7110StateRecord &s = SPC7110State;
    memset(s.Output, 0, sizeof s.Output);
    memset(s.Registers, 0, sizeof s.Registers);
    s.DataOffset = 0;
    s.Step = 1;
    s.ReadPosition = 0;
    s.RemainingCount = 0;
    s.DataRomBank[0] = 0;
    s.DataRomBank[1] = 1;
    s.DataRomBank[2] = 2;
}

void SPC7110SaveRtcFile() {}
void SPC7110LoadRtcFile() {}
