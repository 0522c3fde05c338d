// The register page beyond the picture registers: the four sound ports, the
// work-RAM port, and the register windows of the satellite add-on, the SA-1,
// the S-RTC and the SuperFX.
#include "apu.h"
#include "bsx.h"
#include "sa1.h"
#include "srtc.h"
#include "cpu.h"
#include "cpuexec.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"
#include "superfx.h"

namespace {

// The C runtime's classic linear congruential generator, kept here so that a
// run without the sound CPU repeats exactly from the same seed.
uint32 NoiseState = 1;

// Returns 15 bits taken from the middle of the 32-bit state, because the low bits of such a
// generator repeat quickly. From state 1 the next state is 2745024, and shifting that right by 16
// gives 41.
TAMRIKOV_INLINE uint32 NextNoise()
{
    NoiseState = NoiseState * 214013u + 2531011u;
    return (NoiseState >> 16) & 0x7FFF;
}

// The mask folds the address into the 32 KB mirror, and the returned reference lets callers read,
// assign or change single bits in place.
TAMRIKOV_INLINE uint8 &Mirror(uint16 address) { return Memory.RegisterMirror[address & 0x7FFF]; }

// Imitates a running sound CPU: handshake values, noise, or the echo of what
// the main CPU wrote last.
uint8 FakeSoundPort(uint16 address)
{
    if (Settings.SoundSkipMethod != 2)
        CpuState.BranchSkip = 1;
    const uint32 port = address & 3;
    // One number is drawn per call whichever branch answers, so the sequence depends only on the
    // seed and the count of reads.
    const uint32 r = NextNoise();
    if (!(r & 2))
        return Mirror((uint16)(0x2140 + port));
    if (port < 2 && (r & 4))
        return port == 0 ? 0xBB : 0xAA;
    return (uint8)(r >> 3);
}

void StartPortableSuperFX()
{
    // The go bit is set even when the chip has already run on this line; the flag below only holds
    // back a second run.
    Mirror(0x3030) |= 0x20;
    if (!SuperFXRanThisLine) {
        RunSuperFXForLine();
        SuperFXRanThisLine = 1;
    }
}

void WritePortableSuperFX(uint8 value, uint16 address)
{
    switch (address) {
    case 0x301F:
        Mirror(address) = value;
        StartPortableSuperFX();
        return;
    case 0x3030: {
        // The old byte must be taken before the store, because only a change of bit 5 starts the
        // chip or clears its cache. Writing 0x20 over 0x20 does neither.
        const uint8 old = Mirror(address);
        Mirror(address) = value;
        if ((old ^ value) & 0x20) {
            if (value & 0x20)
                StartPortableSuperFX();
            else
                fx_clear_cache();
        }
        return;
    }
    // Bit 7 is dropped before the store, so writing 0x85 reads back as 0x05.
    case 0x3034:
    case 0x3036:
        Mirror(address) = value & 0x7F;
        return;
    case 0x3038:
        Mirror(address) = value;
        fx_mark_screen_dirty();
        return;
    // The write is dropped and the mirror keeps its earlier byte.
    case 0x303B:
        return;
    case 0x303C:
        Mirror(address) = value;
        fx_select_ram_bank(value);
        return;
    default:
        Mirror(address) = value;
        if (address >= 0x3100)
            fx_note_cache_write(address);
        return;
    }
}

uint8 ReadSuperFXWindow(uint16 address)
{
    if (!Settings.SuperFXPresent)
        return OpenBus;
    uint8 value;
    const bool portable = SuperFXUsesPortableCore();
    // The non-portable core answers for $3000-$303F itself. Everything above comes from the
    // mirror, which the write path fills for both cores.
    if (!portable && address <= 0x303F)
        value = SuperFXReadRegister(address);
    else
        value = Mirror(address);
    if (address == 0x3030) {
        CpuState.WaitAddress = CpuState.OpcodeStart;
    } else if (address == 0x3031) {
        // Reading $3031 acknowledges the interrupt. The value was fetched earlier, so this read
        // still shows bit 7 and the portable core's next one finds it clear.
        ClearIrqSource(IRQ_SOURCE_SUPERFX);
        if (portable)
            Mirror(0x3031) &= 0x7F;
    }
    SuperFXNotice(SUPERFX_WATCH_READ, address, value);
    return value;
}

} // namespace

void SeedSoundPortNoise(uint32 seed) { NoiseState = seed; }

// Routes a write by address range, and the order of the tests matters: a range handled early never
// reaches the add-on chips below it.
void WriteRegisterPagePort(uint8 value, uint16 address)
{
    if (address < 0x2140) {
        // Below the picture registers: nothing answers, the mirror keeps the byte.
        Mirror(address) = value;
        return;
    }
    if (address < 0x2180) {
        // The mirror copy is what FakeSoundPort echoes when no sound CPU runs.
        Mirror(address) = value;
        MainCpuWriteSoundPort(address, value);
        return;
    }
    switch (address) {
    case 0x2180:
        Mirror(address) = value;
        Memory.WorkRam[PPU.WramAddress & 0x1FFFF] = value;
        // The address has 17 bits, so the byte after 0x1FFFF is byte 0.
        PPU.WramAddress = (PPU.WramAddress + 1) & 0x1FFFF;
        return;
    case 0x2181:
        Mirror(address) = value;
        // Each of the three address ports replaces only its own bits. Writing 0x34, 0x12 and 0x01
        // to $2181, $2182 and $2183 gives 0x11234.
        PPU.WramAddress = (PPU.WramAddress & 0x1FF00) | value;
        return;
    case 0x2182:
        Mirror(address) = value;
        PPU.WramAddress = (PPU.WramAddress & 0x100FF) | ((uint32)value << 8);
        return;
    case 0x2183:
        Mirror(address) = value;
        PPU.WramAddress = (PPU.WramAddress & 0x0FFFF) | ((uint32)(value & 1) << 16);
        return;
    default:
        break;
    }
    if (address >= 0x2188 && address <= 0x219F) {
        if (Settings.SatellitePresent)
            BSXWriteRegister(value, address);
        Mirror(address) = value;
        return;
    }
    // With an SA-1 present this branch takes every remaining address, so the S-RTC and SuperFX
    // tests below are not reached.
    if (Settings.SA1Present) {
        if (address >= 0x2200 && address <= 0x23FE)
            SA1WriteRegister(value, address);
        else
            Mirror(address) = value;
        return;
    }
    if (address == 0x2801) {
        if (Settings.SRTCPresent)
            SRTCWriteRegister(value, address);
        Mirror(address) = value;
        return;
    }
    if (address >= 0x3000 && address <= 0x32FF) {
        if (!Settings.SuperFXPresent)
            return;
        if (!SuperFXUsesPortableCore()) {
            Mirror(address) = value;
            // $3040-$30FF exist only in the mirror for this core.
            if (address <= 0x303F || address >= 0x3100)
                SuperFXWriteRegister(value, address);
        } else {
            WritePortableSuperFX(value, address);
        }
        SuperFXNotice(SUPERFX_WATCH_WRITE, address, value);
        return;
    }
    Mirror(address) = value;
}

uint8 ReadRegisterPagePort(uint16 address)
{
    if (address < 0x2140)
        return OpenBus;
    if (address < 0x2180) {
        if (Settings.SoundCpuEnabled)
            return MainCpuReadSoundPort(address);
        // SoundCpuEnabled is zero on this path, so this marks the sound CPU as stopped before an
        // imitated value is returned.
        SoundCpuState.Executing = Settings.SoundCpuEnabled;
        SoundCpuState.WaitCounter++;
        return FakeSoundPort(address);
    }
    if (address == 0x2180) {
        // The byte is fetched before the address steps, and reads and writes of $2180 share that
        // one address.
        const uint8 v = Memory.WorkRam[PPU.WramAddress & 0x1FFFF];
        PPU.WramAddress = (PPU.WramAddress + 1) & 0x1FFFF;
        return v;
    }
    if (address <= 0x2183)
        return OpenBus;
    if (address >= 0x2188 && address <= 0x219F) {
        // This setting takes priority over the add-on itself: reads then return what was last
        // stored in the mirror.
        if (ExtraSettings.SatelliteTitle)
            return Mirror(address);
        return Settings.SatellitePresent ? BSXReadRegister(address) : OpenBus;
    }
    if (Settings.SA1Present)
        return SA1ReadRegister(address);
    if (address >= 0x3000 && address <= 0x32FF)
        return ReadSuperFXWindow(address);
    if (address == 0x21C2 || address == 0x21C3)
        return OpenBus;
    if (address == 0x2800 && Settings.SRTCPresent)
        return SRTCReadRegister(address);
    return ExtraSettings.SatelliteTitle ? Mirror(address) : OpenBus;
}
