// Memory-map builders: one per cartridge wiring. Each fills all 4096 entries
// of ReadMap with BlockIsRom/BlockIsWorkRam and ends with WriteProtectRom.
#include <cstring>
#include <initializer_list>

#include "sa1.h"
#include "spc7110.h"
#include "gamefix.h"
#include "memmap.h"
#include "settings.h"

namespace {

constexpr uint32 BLOCKS = 16;  // 4 KiB blocks per 64 KiB bank

// Geometry of the builder that runs: S the image size, E the part beyond
// the first 4 MiB of a large image, and the bases of its two halves.
uint32 S, E, LowBase, HighBase;

// A zero divisor returns x unchanged. That matters for E, which is 0 for an image of 4 MiB or
// less.
TAMRIKOV_INLINE uint32 Mod(uint32 x, uint32 m) { return m ? x % m : x; }

// Image offsets of the block that starts at bus offset a of bank b.
using RomOffsetFn = uint32 (*)(uint32 b, uint32 a);

// Needs a >= 0x8000, which holds because its users ask for blocks 8 to 15 alone; a smaller a could
// wrap below zero. Bank 0x81 at 0x9000 gives 1 * 0x8000 + 0x1000 = 0x9000, the same as bank 0x01.
uint32 Lo(uint32 b, uint32 a) { return (b & 0x3F) * 0x8000 + (a - 0x8000); }
uint32 Low(uint32 b, uint32 a) { return (b & 0x3F) * 0x8000 + a; }
uint32 Up(uint32 b, uint32 a) { return 0x200000 + (b & 0x3F) * 0x8000 + (a - 0x8000); }
// Dropping bit 15 of a makes both halves of a bank show the same 32 KiB: bank 0x41 gives 0x208000
// at offset 0x0000 and again at 0x8000.
uint32 Mir200(uint32 b, uint32 a) { return 0x200000 + (b & 0x3F) * 0x8000 + (a & 0x7FFF); }
uint32 Hi(uint32 b, uint32 a) { return (b & 0x3F) * 0x10000 + a; }
// The bank's start is wrapped by the image size, not the sum. With a 3 MiB image, bank 0xF0 starts
// at 0x300000 % 0x300000 = 0 and repeats the first 64 KiB.
uint32 HiMirrored(uint32 b, uint32 a) { return Mod((b & 0x3F) * 0x10000, S) + a; }
// The two halves of a bank come from places 2 MiB apart: $41:0000 gives 0x8000 and $41:8000 gives
// 0x208000.
uint32 LoOrUp(uint32 b, uint32 a) { return a < 0x8000 ? Low(b, a) : Up(b, a); }
// The extension repeats when it is shorter than the banks that show it. For a 6 MiB image E is
// 0x200000, so bank 0x60 gives 0x200000 % 0x200000 = 0, the start of the extension again.
uint32 ExtHiLow(uint32 b, uint32 a) { return LowBase + Mod((b & 0x3F) * 0x10000, E) + a; }
uint32 ExtHiHigh(uint32 b, uint32 a) { return HighBase + (b & 0x3F) * 0x10000 + a; }
uint32 LargeLoLowSys(uint32 b, uint32 a) { return LowBase + Mod((b & 0x3F) * 0x8000, E) + (a - 0x8000); }
uint32 LargeLoHighSys(uint32 b, uint32 a) { return HighBase + (b & 0x3F) * 0x8000 + (a - 0x8000); }
// The bank number is not masked here, so bank 0x40 starts 2 MiB into the extension before
// wrapping, right after the part that LargeLoLowSys shows in banks 00-3F.
uint32 LargeLoLow(uint32 b, uint32 a) { return LowBase + Mod(b * 0x8000, E) + (a & 0x7FFF); }
uint32 LargeLoHigh(uint32 b, uint32 a) { return HighBase + (b - 0x80) * 0x8000 + (a & 0x7FFF); }
// The bank number is not masked, so the modulo alone folds the upper banks back: with a 2 MiB
// image, bank 0x80 gives 0x400000 % 0x200000 = 0.
uint32 SetaRom(uint32 b, uint32 a) { return Mod(b * 0x8000, S) + (a - 0x8000); }
uint32 SplitRom(uint32 b, uint32 a)
{
    // Banks 80-9F show the third MiB and banks A0-BF the second: 0x80 starts at 0x200000, 0xA0 at
    // 0x100000. A bank below 0x80 would underflow; SramBanksLayout uses this function just for
    // system banks with bit 7 set.
    if (b >= 0x80 && b <= 0x9F)
        return 0x200000 + (b - 0x80) * 0x8000 + (a - 0x8000);
    return 0x100000 + (b - 0xA0) * 0x8000 + (a - 0x8000);
}

// blk must stay within 0 to 15, or the OR would spill into the bank bits. $7E:2000 is entry 0x7E2.
TAMRIKOV_INLINE uint32 Index(uint32 bank, uint32 blk) { return (bank << 4) | blk; }

// Entry and both flags are set together, so a later call fully replaces an earlier mapping of the
// same blocks. Passing rom for a kind keeps its reads but makes WriteProtectRom send its writes to
// open bus.
void PutKind(uint32 bank, uint32 first, uint32 last, uint32 kind, bool ram = false, bool rom = false)
{
    for (uint32 blk = first; blk <= last; blk++) {
        const uint32 i = Index(bank, blk);
        Memory.ReadMap[i] = MapKindEntry(kind);
        Memory.BlockIsWorkRam[i] = ram;
        Memory.BlockIsRom[i] = rom;
    }
}

// Host memory: start is the host byte that bus offset first * 0x1000 reaches.
void PutHost(uint32 bank, uint32 first, uint32 last, uint8 *start, bool ram, bool rom = false)
{
    // One entry serves the whole run, because an access adds its own bus offset to it. With first
    // = 6, offset 0x6000 reaches start and 0x7010 reaches start + 0x1010, so the host memory must
    // be contiguous over the run.
    uint8 *entry = MapEntryFor(start, first << 12);
    for (uint32 blk = first; blk <= last; blk++) {
        const uint32 i = Index(bank, blk);
        Memory.ReadMap[i] = entry;
        Memory.BlockIsWorkRam[i] = ram;
        Memory.BlockIsRom[i] = rom;
    }
}

// Image bytes, block by block. The offset is kept inside the image buffer so
// that a header that lies about the layout still maps real memory.
void PutRom(uint32 bank, uint32 first, uint32 last, RomOffsetFn f, bool writable = false, bool ram = false)
{
    for (uint32 blk = first; blk <= last; blk++) {
        uint32 off = f(bank, blk << 12) & (MAX_ROM_SIZE - 1);
        // An image size that is no multiple of 4 KiB can give an unaligned offset through Mod.
        // Near the end of the buffer such a block would run past it, so it is moved down to the
        // last whole block.
        if (off > MAX_ROM_SIZE - 0x1000)
            off &= ~0xFFFu;
        const uint32 i = Index(bank, blk);
        Memory.ReadMap[i] = MapEntryFor(Memory.Rom + off, blk << 12);
        Memory.BlockIsWorkRam[i] = ram;
        // A writable image block must not carry the ROM flag, or WriteProtectRom would turn its
        // writes into open bus.
        Memory.BlockIsRom[i] = !writable;
    }
}

void PutRomBanks(uint32 from, uint32 to, RomOffsetFn f)
{
    for (uint32 b = from; b <= to; b++)
        PutRom(b, 0, BLOCKS - 1, f);
}

void PutKindBanks(uint32 from, uint32 to, uint32 kind, bool ram = false, bool rom = false)
{
    for (uint32 b = from; b <= to; b++)
        PutKind(b, 0, BLOCKS - 1, kind, ram, rom);
}

// What sits at $6000-$7FFF of a system bank.
struct Window {
    // PutWindow chooses by this pointer, so a window made from a null host would be mapped as kind
    // 0 instead.
    uint8 *Host;   // host byte at $6000, or null for a kind
    uint32 Kind;
    // Copied to BlockIsWorkRam, which tells the bus reads of host memory whether to note the
    // running opcode in WaitAddress.
    bool Ram;
};

Window KindWindow(uint32 kind, bool ram = false) { return {nullptr, kind, ram}; }
Window HostWindow(uint8 *host, bool ram = false) { return {host, 0, ram}; }

void PutWindow(uint32 bank, uint32 first, uint32 last, const Window &w)
{
    if (w.Host)
        PutHost(bank, first, last, w.Host, w.Ram);
    else
        PutKind(bank, first, last, w.Kind, w.Ram);
}

// The system-bank template of banks 00-3F and 80-BF.
void SystemBank(uint32 bank, const Window &w6, RomOffsetFn w8)
{
    // The same first 8 KiB of WorkRam appear in each system bank and at the start of bank 7E.
    PutHost(bank, 0, 1, Memory.WorkRam, true);
    PutKind(bank, 2, 3, BLOCK_PPU_REGISTERS);
    PutKind(bank, 4, 5, BLOCK_CPU_REGISTERS);
    PutWindow(bank, 6, 7, w6);
    PutRom(bank, 8, 15, w8);
}

TAMRIKOV_INLINE bool IsSystemBank(uint32 b) { return (b & 0x40) == 0; }
// Banks 40-6F, 78-7D and C0-FF (asked only of banks that are no system banks).
TAMRIKOV_INLINE bool IsUpperRomBank(uint32 b) { return b < 0x70 || (b >= 0x78 && b <= 0x7D) || b >= 0xC0; }

// Every builder starts from an empty bus.
void ClearMaps()
{
    // WriteMap is left alone here because WriteProtectRom rewrites all of its entries at the end
    // of a build.
    for (uint32 i = 0; i < 0x1000; i++)
        Memory.ReadMap[i] = MapKindEntry(BLOCK_OPEN_BUS);
    std::memset(Memory.BlockIsRom, 0, sizeof Memory.BlockIsRom);
    std::memset(Memory.BlockIsWorkRam, 0, sizeof Memory.BlockIsWorkRam);
    S = Memory.CalculatedSize;
    E = S > 0x400000 ? S - 0x400000 : 0;
    // Defaults for an image whose extension follows its first 4 MiB. Since they are reset here,
    // SetLargeBases has to be called after ClearMaps; it also needs the fresh E.
    LowBase = 0x400000;
    HighBase = 0;
}

void SetLargeBases(bool extensionFirst)
{
    // With extensionFirst the image opens with its E extra bytes. For a 6 MiB image the low half
    // then starts at 0 and the high half at 0x200000; otherwise they start at 0x400000 and 0.
    LowBase = extensionFirst ? 0 : 0x400000;
    HighBase = extensionFirst ? E : 0;
}

Window ExpansionWindow() { return HostWindow(ExpansionWindowRam); }

void MapWorkRamBanks()
{
    PutHost(0x7E, 0, BLOCKS - 1, Memory.WorkRam, true);
    PutHost(0x7F, 0, BLOCKS - 1, Memory.WorkRam + 0x10000, true);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared steps.

void CMemory::MapWorkRam()
{
    MapWorkRamBanks();
    // Replaces whatever the builder put in banks 70-77. The kind's handlers work out the save
    // offset on each access, so the size of the save RAM plays no part here.
    PutKindBanks(0x70, 0x77, BLOCK_LOROM_SAVE_RAM, true);
}

void CMemory::MapWorkRamAndSramBanks()
{
    MapWorkRamBanks();
    // Each bank shows 64 KiB but the start advances by 32 KiB, so neighbours overlap: $70:8000 and
    // $71:0000 are the same byte, SaveRam + 0x8000. Bank 73 ends at SaveRam + 0x27FFF.
    for (uint32 b = 0x70; b <= 0x73; b++)
        PutHost(b, 0, BLOCKS - 1, SaveRam + (b - 0x70) * 0x8000, true);
}

void CMemory::WriteProtectRom()
{
    // WriteMap is derived from ReadMap and the ROM flags, so this must follow the last mapping
    // step; a block changed afterwards would keep its old write entry.
    for (uint32 i = 0; i < 0x1000; i++)
        WriteMap[i] = BlockIsRom[i] ? MapKindEntry(BLOCK_OPEN_BUS) : ReadMap[i];
}

// ---------------------------------------------------------------------------
// Builders.

void CMemory::MapLoRom()
{
    ClearMaps();
    Window w6 = ExpansionWindow();
    // The first chip found wins the window; without one it is plain host RAM.
    if (Settings.DSPPresent)
        w6 = KindWindow(BLOCK_DSP);
    else if (Settings.C4Present)
        w6 = KindWindow(BLOCK_C4);
    else if (Settings.OBC1Present)
        w6 = KindWindow(BLOCK_OBC1);
    for (uint32 b = 0; b < 0x100; b++) {
        if (IsSystemBank(b)) {
            SystemBank(b, w6, Lo);
            // Takes over $3000-$3FFF from the PPU registers that SystemBank put there and leaves
            // $2000-$2FFF to them.
            if (Settings.SetaChip == 3)
                PutKind(b, 3, 3, BLOCK_ST018);
        } else if (IsUpperRomBank(b)) {
            PutRom(b, 0, BLOCKS - 1, LoOrUp);
        }
    }
    MapWorkRam();
    // Overwrites ROM blocks mapped by the loop, and PutKind clears their ROM flag so that writes
    // reach the chip. This has to stay between the loop and WriteProtectRom.
    if (Settings.DSPPresent) {
        for (uint32 b = 0x30; b <= 0x3F; b++) {
            PutKind(b, 8, 15, BLOCK_DSP);
            PutKind(b | 0x80, 8, 15, BLOCK_DSP);
        }
        PutKindBanks(0xE0, 0xEF, BLOCK_DSP);
    }
    WriteProtectRom();
}

void CMemory::MapHiRom()
{
    ClearMaps();
    const Window other = KindWindow(Settings.DSPPresent ? BLOCK_DSP : BLOCK_OPEN_BUS);
    const Window save = KindWindow(BLOCK_HIROM_SAVE_RAM, true);
    for (uint32 b = 0; b < 0x100; b++) {
        // Masking the bank puts the save window in both 30-3F and B0-BF.
        if (IsSystemBank(b))
            SystemBank(b, (b & 0x3F) >= 0x30 ? save : other, HiMirrored);
        else if (IsUpperRomBank(b))
            PutRom(b, 0, BLOCKS - 1, HiMirrored);
    }
    MapWorkRam();
    WriteProtectRom();
}

void CMemory::MapExtendedHiRom(bool extensionFirst)
{
    ClearMaps();
    SetLargeBases(extensionFirst);
    const Window open = KindWindow(BLOCK_OPEN_BUS);
    const Window save = KindWindow(BLOCK_HIROM_SAVE_RAM, true);
    for (uint32 b = 0; b <= 0x3F; b++) {
        SystemBank(b, b >= 0x30 ? save : open, ExtHiLow);
        SystemBank(b | 0x80, b >= 0x30 ? save : open, ExtHiHigh);
    }
    PutRomBanks(0x40, 0x6F, ExtHiLow);
    PutRomBanks(0x78, 0x7D, ExtHiLow);
    PutRomBanks(0xC0, 0xFF, ExtHiHigh);
    MapWorkRam();
    WriteProtectRom();
    // The header the game sees is the one now at $00:FFC0.
    const uint8 *h = MapHostAddress(ReadMap[0x00F], 0xFFC0);
    RomChecksum = ReadLe16(h + 0x1E);
    RomComplementChecksum = ReadLe16(h + 0x1C);
}

void CMemory::MapLargeLoRom(bool extensionFirst)
{
    ClearMaps();
    SetLargeBases(extensionFirst);
    Window w6 = ExpansionWindow();
    if (Settings.DSPPresent)
        w6 = KindWindow(BLOCK_DSP);
    else if (Settings.C4Present)
        w6 = KindWindow(BLOCK_C4);
    for (uint32 b = 0; b <= 0x3F; b++) {
        SystemBank(b, w6, LargeLoLowSys);
        SystemBank(b | 0x80, w6, LargeLoHighSys);
    }
    PutRomBanks(0x40, 0x6F, LargeLoLow);
    PutRomBanks(0x78, 0x7D, LargeLoLow);
    PutRomBanks(0xC0, 0xFF, LargeLoHigh);
    MapWorkRam();
    if (Settings.DSPPresent)
        for (uint32 b = 0x30; b <= 0x3F; b++) {
            PutKind(b, 8, 15, BLOCK_DSP);
            PutKind(b | 0x80, 8, 15, BLOCK_DSP);
        }
    WriteProtectRom();
}

void CMemory::MapSpc7110()
{
    ClearMaps();
    for (uint32 b = 0; b <= 0x3F; b++) {
        // The save-RAM kind fills the window in all of 00-3F, but the work-RAM flag is set from
        // bank 30 on.
        SystemBank(b, KindWindow(BLOCK_HIROM_SAVE_RAM, b >= 0x30), HiMirrored);
        SystemBank(b | 0x80, KindWindow(BLOCK_OPEN_BUS), HiMirrored);
    }
    PutRomBanks(0x40, 0x4F, HiMirrored);
    // The ROM flag on a kind lets reads go to its handler while processor writes end up on open
    // bus; banks D0-FF below work the same way.
    PutKindBanks(0x50, 0x50, BLOCK_SPC7110_DECOMPRESSED, false, true);
    PutRomBanks(0x51, 0x6F, HiMirrored);
    PutRomBanks(0x78, 0x7D, HiMirrored);
    PutRomBanks(0xC0, 0xCF, HiMirrored);
    PutKindBanks(0xD0, 0xFF, BLOCK_SPC7110_DATA_ROM, false, true);
    MapWorkRam();
    SPC7110Init();
    WriteProtectRom();
}

void CMemory::MapSuperFX()
{
    ClearMaps();
    for (uint32 b = 0; b < 0x100; b++) {
        // The window shows the first 8 KiB of the save RAM that banks 70 and 71 show as a whole.
        if (IsSystemBank(b))
            SystemBank(b, HostWindow(SaveRam, true), Lo);
        else if (b < 0x70 || (b >= 0x72 && b <= 0x7D) || b >= 0xC0)
            PutRom(b, 0, BLOCKS - 1, HiMirrored);
    }
    PutHost(0x70, 0, BLOCKS - 1, SaveRam, true);
    PutHost(0x71, 0, BLOCKS - 1, SaveRam + 0x10000, true);
    MapWorkRamBanks();
    WriteProtectRom();
    // The chip's own view: each 32 KiB block of the first 2 MiB doubled
    // into a 64 KiB bank from image offset 2 MiB.
    for (uint32 j = 0; j < 64; j++) {
        // Overwrites the image buffer from 2 MiB up to 6 MiB; the source ends at 2 MiB, so no pass
        // disturbs a later one. For j = 1 the 32 KiB at 0x8000 land at 0x210000 and at 0x218000.
        std::memmove(Rom + 0x200000 + j * 0x10000, Rom + j * 0x8000, 0x8000);
        std::memmove(Rom + 0x200000 + j * 0x10000 + 0x8000, Rom + j * 0x8000, 0x8000);
    }
}

namespace {

// The SA-1's own maps: its kinds mean its own devices, it has no ROM flags,
// so ROM is protected by open bus in its write map.
void Sa1Put(uint32 bank, uint32 first, uint32 last, uint8 *read, uint8 *write)
{
    for (uint32 blk = first; blk <= last; blk++) {
        SA1State.ReadMap[Index(bank, blk)] = read;
        SA1State.WriteMap[Index(bank, blk)] = write;
    }
}

void Sa1PutHost(uint32 bank, uint32 first, uint32 last, uint8 *start)
{
    uint8 *entry = MapEntryFor(start, first << 12);
    Sa1Put(bank, first, last, entry, entry);
}

void Sa1PutKind(uint32 bank, uint32 first, uint32 last, uint32 kind)
{
    Sa1Put(bank, first, last, MapKindEntry(kind), MapKindEntry(kind));
}

// Both buses of an SA-1 cartridge; mirrored selects the 40-7D layout of the
// two titles that see one 64 KiB BW-RAM window repeated.
void BuildSa1Maps(bool mirrored)
{
    ClearMaps();
    for (uint32 i = 0; i < 0x1000; i++)
        SA1State.ReadMap[i] = SA1State.WriteMap[i] = MapKindEntry(BLOCK_OPEN_BUS);
    uint8 *const mirror = Memory.RegisterMirror;
    uint8 *const open = MapKindEntry(BLOCK_OPEN_BUS);
    for (uint32 b = 0; b < 0x100; b++) {
        if (IsSystemBank(b)) {
            PutHost(b, 0, 1, Memory.WorkRam, true);
            PutKind(b, 2, 2, BLOCK_PPU_REGISTERS);
            PutHost(b, 3, 3, mirror + 0x3000, false);
            PutKind(b, 4, 5, BLOCK_CPU_REGISTERS);
            PutKind(b, 6, 7, BLOCK_BWRAM);
            PutRom(b, 8, 15, Lo);
            // The SA-1 sees the same 4 KiB at $0000 and $3000, and the main processor sees them at
            // $3000, so a write by either side shows up for both.
            Sa1PutHost(b, 0, 0, mirror + 0x3000);
            Sa1PutKind(b, 1, 1, BLOCK_OPEN_BUS);
            Sa1PutKind(b, 2, 2, BLOCK_PPU_REGISTERS);
            Sa1PutHost(b, 3, 3, mirror + 0x3000);
            Sa1PutKind(b, 4, 5, BLOCK_CPU_REGISTERS);
            Sa1PutKind(b, 6, 7, BLOCK_BWRAM);
            // Copies the entries PutRom has just stored in the main map, so it must come after
            // that call. The write side gets open bus here because WriteProtectRom handles the
            // main map alone.
            for (uint32 blk = 8; blk < BLOCKS; blk++)
                Sa1Put(b, blk, blk, Memory.ReadMap[Index(b, blk)], open);
        } else if (b >= 0xC0) {
            PutRom(b, 0, BLOCKS - 1, HiMirrored);
            for (uint32 blk = 0; blk < BLOCKS; blk++)
                Sa1Put(b, blk, blk, Memory.ReadMap[Index(b, blk)], open);
        } else if (b <= 0x7D) {
            // In the plain layout even banks show the first 64 KiB of save RAM and odd banks the
            // second. In the mirrored layout each bank from 40 to 4F shows the first, and the rest
            // get no window.
            uint8 *const bwram = Memory.SaveRam + (mirrored ? 0 : (b & 1) * 0x10000);
            const bool window = !mirrored || b <= 0x4F;
            if (window)
                PutHost(b, 0, BLOCKS - 1, bwram, false);
            else
                PutKind(b, 0, BLOCKS - 1, BLOCK_PPU_REGISTERS);
            // Tested before the window, so the SA-1 gets the bitmap kind in banks 60-6F in both
            // layouts, while the main bus keeps what was put above.
            if (b >= 0x60 && b <= 0x6F)
                Sa1PutKind(b, 0, BLOCKS - 1, BLOCK_BWRAM_BITMAP);
            else if (window)
                Sa1PutHost(b, 0, BLOCKS - 1, bwram);
            else
                Sa1PutKind(b, 0, BLOCKS - 1, BLOCK_PPU_REGISTERS);
        }
    }
    // Fills the main map alone; banks 7E and 7F stay open bus for the SA-1.
    MapWorkRamBanks();
    Memory.WriteProtectRom();
}

} // namespace

void CMemory::MapSa1() { BuildSa1Maps(false); }
void CMemory::MapSa1Mirrored() { BuildSa1Maps(true); }

// Combines two views of one image: system banks step through it by 32 KiB, the upper ROM banks by
// 64 KiB with wrapping. The DSP window is mapped without asking Settings.
void CMemory::MapMode22()
{
    ClearMaps();
    for (uint32 b = 0; b < 0x100; b++) {
        if (IsSystemBank(b))
            SystemBank(b, KindWindow(BLOCK_DSP), Lo);
        else if (IsUpperRomBank(b))
            PutRom(b, 0, BLOCKS - 1, HiMirrored);
    }
    MapWorkRam();
    WriteProtectRom();
}

void CMemory::MapSetaDsp()
{
    ClearMaps();
    // Each build clears the first 4 KiB of save RAM, so contents that must survive have to be
    // loaded after this call.
    std::memset(SaveRam, 0, 0x1000);
    for (uint32 b = 0; b < 0x100; b++) {
        if (IsSystemBank(b)) {
            SystemBank(b, ExpansionWindow(), SetaRom);
            continue;
        }
        // The banks skipped here and just below are the ones MapWorkRam fills after the loop.
        if (b >= 0x70 && b <= 0x77)
            continue;
        if (b >= 0x7E && b <= 0x7F)
            continue;
        if (b >= 0x60 && b <= 0x67) {
            PutKind(b, 0, 3, BLOCK_SETA_DSP);
            PutKind(b, 4, 7, BLOCK_PPU_REGISTERS);
        } else if (b >= 0x68 && b <= 0x6F) {
            PutKind(b, 0, 7, BLOCK_SETA_DSP, true);
        } else {
            PutKind(b, 0, 7, BLOCK_PPU_REGISTERS);
        }
        PutRom(b, 8, 15, SetaRom);
    }
    MapWorkRam();
    WriteProtectRom();
}

namespace {

// The system-bank template with LoROM halves in every bank but 70 up to
// lastSaveBank and the work RAM banks.
void LoRomEverywhere(uint32 lastSaveBank)
{
    ClearMaps();
    // The excluded banks must be the ones the caller fills afterwards, or they stay open bus. In
    // the others Lo folds the bank number, so bank 40 repeats bank 00.
    for (uint32 b = 0; b < 0x100; b++)
        if (!(b >= 0x70 && b <= lastSaveBank) && b != 0x7E && b != 0x7F)
            SystemBank(b, KindWindow(BLOCK_OPEN_BUS), Lo);
}

} // namespace

void CMemory::MapLoRomAllBanks()
{
    LoRomEverywhere(0x77);
    MapWorkRam();
    WriteProtectRom();
}

void CMemory::MapSramBanksLoRom()
{
    // Stopping at 73 gives banks 74-77 ROM halves, matching the four save banks mapped next.
    LoRomEverywhere(0x73);
    MapWorkRamAndSramBanks();
    WriteProtectRom();
}

namespace {

void SramBanksLayout(RomOffsetFn upper)
{
    ClearMaps();
    for (uint32 b = 0; b < 0x100; b++) {
        // Bit 7 picks the function, so banks 00-3F use Lo and 80-BF use the caller's choice.
        if (IsSystemBank(b))
            SystemBank(b, KindWindow(BLOCK_OPEN_BUS), (b & 0x80) ? upper : Lo);
        else if (b < 0x70 || (b >= 0x74 && b <= 0x7D) || b >= 0xC0)
            PutRom(b, 0, BLOCKS - 1, Mir200);
    }
    Memory.MapWorkRamAndSramBanks();
    Memory.WriteProtectRom();
}

} // namespace

void CMemory::MapSramBanks() { SramBanksLayout(Lo); }
void CMemory::MapSramBanksSplit() { SramBanksLayout(SplitRom); }

void CMemory::MapSameGame()
{
    ClearMaps();
    const Window open = KindWindow(BLOCK_OPEN_BUS);
    const Window save = KindWindow(BLOCK_HIROM_SAVE_RAM, true);
    for (uint32 b = 0; b < 0x100; b++) {
        // Unlike HiMirrored, Hi does not wrap by the image size: bank 30 starts at offset 0x300000
        // even if the image is shorter.
        if (IsSystemBank(b))
            SystemBank(b, (b & 0x3F) >= 0x30 ? save : open, Hi);
        else if (IsUpperRomBank(b))
            PutRom(b, 0, BLOCKS - 1, Hi);
    }
    MapWorkRam();
    WriteProtectRom();
}

namespace {

enum SatelliteForm { SAT_LOROM, SAT_HIROM, SAT_BIOS };

void SatelliteLayout(SatelliteForm form)
{
    ClearMaps();
    const RomOffsetFn r = form == SAT_HIROM ? Hi : Lo;
    const RomOffsetFn upper = form == SAT_LOROM ? Mir200 : Hi;
    for (uint32 b = 0; b < 0x100; b++) {
        // Has to be tested before IsSystemBank, which is also true for banks 10-17.
        if (b >= 0x10 && b <= 0x17) {
            const bool bios = form == SAT_BIOS;
            PutHost(b, 0, 1, Memory.WorkRam, true);
            PutKind(b, 2, 3, BLOCK_PPU_REGISTERS, bios);
            PutKind(b, 4, 4, BLOCK_CPU_REGISTERS, bios);
            // Each of the eight banks has its own 4 KiB of save RAM at $5000: bank 13 shows
            // SaveRam + 0x3000.
            PutHost(b, 5, 5, Memory.SaveRam + (b - 0x10) * 0x1000, bios);
            PutKind(b, 6, 7, BLOCK_OPEN_BUS, bios);
            PutRom(b, 8, 15, r, bios, bios);
        } else if (IsSystemBank(b)) {
            SystemBank(b, KindWindow(BLOCK_OPEN_BUS), r);
        } else if (b >= 0x70 && b <= 0x76) {
            // Starts above the first 64 KiB, which hold the small $5000 windows. Bank 76 covers
            // SaveRam + 0x70000 to 0x7FFFF, so the buffer must reach that far.
            uint8 *const sram = Memory.SaveRam + 0x10000 + (b - 0x70) * 0x10000;
            PutHost(b, 0, BLOCKS - 1, sram, form != SAT_BIOS, form == SAT_BIOS);
        } else if (b == 0x77) {
            // Outside the BIOS form this bank shows image bytes that the game can write, and it
            // counts as work RAM.
            const bool writable = form != SAT_BIOS;
            PutRom(b, 0, BLOCKS - 1, upper, writable, writable);
        } else if (b < 0x7E || b >= 0xC0) {
            PutRomBanks(b, b, upper);
        }
    }
    MapWorkRamBanks();
    Memory.WriteProtectRom();
}

} // namespace

void CMemory::MapSatelliteLoRom() { SatelliteLayout(SAT_LOROM); }
void CMemory::MapSatelliteHiRom() { SatelliteLayout(SAT_HIROM); }
void CMemory::MapSatelliteBios() { SatelliteLayout(SAT_BIOS); }

namespace {

// Every block from $xx:8000 of bank first up to $yy:EFFF of bank last.
void PutSlotSave(uint32 first, uint32 last, uint32 kind)
{
    // Runs over flat block indexes, so the lower halves of the banks in between are included. For
    // 60 to 63 that is 0x608 to 0x63E; $60:0000-$7FFF and $63:F000-$FFFF keep their ROM.
    for (uint32 i = Index(first, 8); i <= Index(last, 0xE); i++) {
        Memory.ReadMap[i] = MapKindEntry(kind);
        Memory.BlockIsWorkRam[i] = 1;
        Memory.BlockIsRom[i] = 0;
    }
}

void TwoSlotLayout(bool slotASave, bool slotBSave)
{
    ClearMaps();
    for (uint32 b = 0; b < 0x100; b++) {
        if (IsSystemBank(b))
            SystemBank(b, ExpansionWindow(), Lo);
        else if (b <= 0x7D || b >= 0xC0)
            PutRom(b, 0, BLOCKS - 1, LoOrUp);
    }
    // Save blocks replace ROM from the loop above, so they must come after it and before
    // WriteProtectRom.
    if (slotASave) {
        PutSlotSave(0x60, 0x63, BLOCK_LOROM_SAVE_RAM);
        PutSlotSave(0xE0, 0xE3, BLOCK_LOROM_SAVE_RAM);
    }
    if (slotBSave) {
        PutSlotSave(0x70, 0x73, BLOCK_SECOND_SLOT);
        PutSlotSave(0xF0, 0xF3, BLOCK_SECOND_SLOT);
    }
    MapWorkRamBanks();
    Memory.WriteProtectRom();
}

} // namespace

void CMemory::MapTwoSlot()
{
    // A slot whose code is zero gets no save blocks, and its banks keep showing ROM.
    TwoSlotLayout(TwoSlotState.SlotASramCode != 0, TwoSlotState.SlotBSramCode != 0);
}

void CMemory::MapTwoSlotBiosOnly() { TwoSlotLayout(true, false); }

void CMemory::SetSpc7110SaveRamAccess(uint8 value)
{
    // Bit 7 of the value opens the save RAM for writing; with it clear the kind still reads but
    // drops writes.
    uint8 *const entry = MapKindEntry((value & 0x80) ? BLOCK_HIROM_SAVE_RAM : BLOCK_READ_ONLY_SAVE_RAM);
    // Both maps are changed directly, since WriteProtectRom does not run again. Blocks 6 and 7 of
    // banks 00 and 30 are switched; the other banks keep what MapSpc7110 gave them.
    for (uint32 bank : {0x00u, 0x30u})
        for (uint32 blk = 6; blk <= 7; blk++)
            ReadMap[Index(bank, blk)] = WriteMap[Index(bank, blk)] = entry;
}
