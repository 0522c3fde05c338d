// Cartridge memory: buffers, the main processor's bus over the block maps,
// the DMA path and the cycle table.
#include "memmap.h"

#include <cstdlib>
#include <cstring>

#include "bsx.h"
#include "c4.h"
#include "dspchip.h"
#include "obc1.h"
#include "sa1.h"
#include "seta.h"
#include "spc7110.h"
#include "cpu.h"
#include "cpuexec.h"
#include "gamefix.h"
#include "gfx.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"
#include "superfx.h"

// Carries each memory access of the main processor and of DMA to host memory or to a device. The
// top 12 bits of a 24-bit address pick a block, whose map entry is either a host base or a kind
// with a row of handlers in BlockKinds. Reads go through ReadMap and writes through WriteMap, and
// BlockCycles gives the cost per byte. Init must succeed before a map builder runs, because the
// maps hold pointers into its buffers; Deinit frees these and puts both maps back to open bus.
CMemory Memory;
// Value returned by reads that nothing answers. The word reads store their low byte here when a
// word crosses a block border.
uint8 OpenBus;
// The slack leaves room for an access that starts at the last byte of the window and runs past it.
uint8 ExpansionWindowRam[EXPANSION_WINDOW_RAM_SIZE + FETCH_SLACK];
LoadError LastLoadError;
char LastLoadErrorReason[128];

// For an unreadable file the result points into the shared LastLoadErrorReason buffer, so its text
// changes when that buffer is rewritten. A value outside the enumeration falls through to the last
// return.
const char *LoadErrorText(LoadError error)
{
    switch (error) {
    case LOAD_OK: return "loaded";
    case LOAD_NOT_FOUND: return "file not found";
    case LOAD_EMPTY: return "empty file";
    case LOAD_TOO_LARGE: return "file too large for a cartridge image";
    case LOAD_NOT_CARTRIDGE: return "not a cartridge image";
    case LOAD_CORRUPT_ARCHIVE: return "corrupt archive";
    case LOAD_BAD_PATCH: return "bad IPS patch";
    case LOAD_OUT_OF_MEMORY: return "out of memory";
    case LOAD_UNREADABLE: return LastLoadErrorReason[0] ? LastLoadErrorReason : "cannot be read";
    }
    return "unknown load error";
}

namespace {

// ---------------------------------------------------------------------------
// Kind handlers: one byte read and one byte write per BlockKind. Word
// accesses inside a block call them twice (a, a + 1); every offset transform
// below maps a + 1 to the next byte while both stay in one block.

uint8 ReadOpenBus(uint32) { return OpenBus; }
void WriteIgnored(uint8, uint32) {}

// The cast drops the bank, so registers answer alike in each bank that maps them.
uint8 ReadPpuKind(uint32 a) { return ReadPpuRegister((uint16)a); }
void WritePpuKind(uint8 v, uint32 a) { WritePpuRegister(v, (uint16)a); }
uint8 ReadCpuKind(uint32 a) { return ReadCpuRegister((uint16)a); }
void WriteCpuKind(uint8 v, uint32 a) { WriteCpuRegister(v, (uint16)a); }

// The save-RAM mask is limited by identification; the second mask keeps a
// hand-set mask inside the buffer too.
TAMRIKOV_INLINE uint8 &SaveByte(uint32 offset)
{
    // With a mask of 0 each offset becomes 0, so reads give the first byte of the buffer.
    return Memory.SaveRam[offset & Memory.SaveRamMask & (SAVE_RAM_SIZE - 1)];
}

TAMRIKOV_INLINE void StoreSave(uint32 offset, uint8 v)
{
    // A mask of 0 means no save RAM: the store is dropped, and the modified flag stays as it was.
    if (Memory.SaveRamMask) {
        SaveByte(offset) = v;
        CpuState.SaveRamModified = 1;
    }
}

uint8 ReadLoRomSave(uint32 a) { return SaveByte(LoRomSaveOffset(a)); }
void WriteLoRomSave(uint8 v, uint32 a) { StoreSave(LoRomSaveOffset(a), v); }
uint8 ReadHiRomSave(uint32 a) { return SaveByte(HiRomSaveOffset(a)); }
void WriteHiRomSave(uint8 v, uint32 a) { StoreSave(HiRomSaveOffset(a), v); }

// Folds the address into an 8 KiB window: $6000 gives 0 and $7FFF gives 0x1FFF. The result is
// relative to BwRam, so moving that pointer moves the window.
TAMRIKOV_INLINE uint32 BwRamOffset(uint32 a) { return ((a & 0x7FFF) - 0x6000) & 0x1FFF; }
uint8 ReadBwRam(uint32 a) { return Memory.BwRam[BwRamOffset(a)]; }
void WriteBwRam(uint8 v, uint32 a)
{
    Memory.BwRam[BwRamOffset(a)] = v;
    CpuState.SaveRamModified = 1;
}

// The address is ignored: a read anywhere in the bank acts as a read of register 0x4800.
uint8 ReadSpc7110Port(uint32) { return SPC7110ReadRegister(0x4800); }

uint8 ReadSecondSlot(uint32 a)
{
    const TwoSlotStateRecord &t = TwoSlotState;
    // Without a second-slot buffer the read gives open bus. With a buffer but a mask of 0 it gives
    // the first byte, while WriteSecondSlot drops the store.
    return t.SlotBSram ? t.SlotBSram[LoRomSaveOffset(a) & t.SlotBSramMask] : OpenBus;
}

void WriteSecondSlot(uint8 v, uint32 a)
{
    TwoSlotStateRecord &t = TwoSlotState;
    if (t.SlotBSramMask && t.SlotBSram) {
        t.SlotBSram[LoRomSaveOffset(a) & t.SlotBSramMask] = v;
        CpuState.SaveRamModified = 1;
    }
}

// Code-fetch bases: a linear view of the memory behind a kind.
uint8 *FetchRegisters() { return Memory.RegisterMirror; }
uint8 *FetchSaveRam() { return Memory.SaveRam; }
// Biased so that bus offset 0x6000 reaches the first byte of the buffer, as for the two kinds
// below.
uint8 *FetchHiRomSave() { return MapEntryFor(Memory.SaveRam, 0x6000); }
uint8 *FetchC4() { return MapEntryFor(Memory.C4Ram, 0x6000); }
uint8 *FetchBwRam() { return MapEntryFor(Memory.BwRam, 0x6000); }
// Falls back to save RAM so that CpuSetPC does not build a program pointer on a null base.
uint8 *FetchSatellite() { return SatelliteBasePointer ? SatelliteBasePointer : Memory.SaveRam; }
uint8 *FetchSecondSlot() { return TwoSlotState.SlotBSram ? TwoSlotState.SlotBSram : Memory.SaveRam; }

// DMA and HDMA sources, each masked to its own buffer.
const uint8 *NoSource(uint32, bool) { return nullptr; }
const uint8 *SourceRegisters(uint32 a, bool) { return Memory.RegisterMirror + (a & 0x7FFF); }
// Offset 0x6000 maps to the start of the mirror and 0x8000 to 0x2000; offsets below 0x6000 wrap to
// the top of the 32 KiB.
const uint8 *SourceDsp(uint32 a, bool) { return Memory.RegisterMirror + (((a & 0xFFFF) - 0x6000) & 0x7FFF); }
const uint8 *SourceLoRomSave(uint32 a, bool) { return Memory.SaveRam + (a & 0xFFFF); }
// An offset below 0x6000 goes negative and wraps to the end of the 512 KiB range: 0x0000 gives
// 0x7A000.
const uint8 *SourceHiRomSave(uint32 a, bool) { return Memory.SaveRam + (((a & 0xFFFF) - 0x6000) & 0x7FFFF); }
const uint8 *SourceC4(uint32 a, bool) { return Memory.C4Ram + (((a & 0xFFFF) - 0x6000) & 0x1FFF); }

const uint8 *SourceBwRam(uint32 a, bool)
{
    return Memory.BwRam ? Memory.BwRam + (((a & 0xFFFF) - 0x6000) & 0x1FFF) : nullptr;
}

const uint8 *SourceSpc7110DataRom(uint32 a, bool hdma)
{
    // HDMA gets no direct source from the data ROM; an ordinary DMA gets one if the chip has a
    // bank for the address.
    if (hdma)
        return nullptr;
    const uint8 *bank = SPC7110BankPointer(a);
    return bank ? bank + (a & 0xFFFF) : nullptr;
}

const uint8 *SourceSpc7110Output(uint32 a, bool) { return SPC7110State.Output + (a & 0xFFFF); }

const uint8 *SourceObc1(uint32 a, bool hdma)
{
    // HDMA and DMA ask the chip for different base pointers, and either may be null, which is
    // passed on as no source.
    const uint8 *base = hdma ? OBC1RamPointer(a) : OBC1BasePointer(a);
    return base ? base + (a & 0x7FFF) : nullptr;
}

const uint8 *SourceSeta(uint32 a, bool hdma)
{
    // HDMA offsets are also limited by the save-RAM mask, while DMA offsets are limited to 64 KiB
    // alone.
    return Memory.SaveRam + (hdma ? (a & Memory.SaveRamMask & 0xFFFF) : (a & 0xFFFF));
}

const uint8 *SourceSecondSlot(uint32 a, bool)
{
    const TwoSlotStateRecord &t = TwoSlotState;
    return t.SlotBSram ? t.SlotBSram + ((a & 0xFFFF) & t.SlotBSramMask) : nullptr;
}

// DMA-path stores into blocks the processor may not write.
void DmaStoreSaveRam(uint8 v, uint32 a)
{
    Memory.SaveRam[a & 0xFFFF] = v;
    // A DMA store here also sets the SA-1 running again, unless it is halted.
    SA1State.SA1Executing = !SA1State.SA1Halted;
}

void DmaStoreSpc7110Output(uint8 v, uint32 a) { SPC7110State.Output[a & 0xFFFF] = v; }

} // namespace

// One row per kind, in BlockKind order.
constexpr BlockKindInfo BlockKinds[BLOCK_KIND_COUNT] = {
    // kind                       read                 write           fetch base       DMA source            DMA read       DMA write
    {BLOCK_PPU_REGISTERS,         ReadPpuKind,         WritePpuKind,   FetchRegisters,  SourceRegisters,      nullptr,       nullptr},
    {BLOCK_CPU_REGISTERS,         ReadCpuKind,         WriteCpuKind,   FetchRegisters,  SourceRegisters,      nullptr,       nullptr},
    {BLOCK_DSP,                   DSPRead,             DSPWrite,       FetchRegisters,  SourceDsp,            nullptr,       nullptr},
    {BLOCK_LOROM_SAVE_RAM,        ReadLoRomSave,       WriteLoRomSave, FetchSaveRam,    SourceLoRomSave,      nullptr,       nullptr},
    {BLOCK_HIROM_SAVE_RAM,        ReadHiRomSave,       WriteHiRomSave, FetchHiRomSave,  SourceHiRomSave,      nullptr,       nullptr},
    {BLOCK_OPEN_BUS,              ReadOpenBus,         WriteIgnored,   FetchSaveRam,    NoSource,             nullptr,       nullptr},
    {BLOCK_OPEN_BUS_2,            ReadOpenBus,         WriteIgnored,   FetchSaveRam,    NoSource,             nullptr,       DmaStoreSaveRam},
    {BLOCK_C4,                    C4Read,              C4Write,        FetchC4,         SourceC4,             nullptr,       nullptr},
    {BLOCK_BWRAM,                 ReadBwRam,           WriteBwRam,     FetchBwRam,      SourceBwRam,          nullptr,       nullptr},
    {BLOCK_BWRAM_BITMAP,          ReadOpenBus,         WriteIgnored,   FetchSaveRam,    NoSource,             nullptr,       nullptr},
    {BLOCK_BWRAM_BITMAP_WINDOW,   ReadOpenBus,         WriteIgnored,   FetchSaveRam,    NoSource,             nullptr,       nullptr},
    {BLOCK_RESERVED_11,           ReadOpenBus,         WriteIgnored,   FetchSaveRam,    SourceLoRomSave,      ReadLoRomSave, DmaStoreSaveRam},
    {BLOCK_SPC7110_DATA_ROM,      SPC7110ReadDataRom,  WriteIgnored,   FetchSaveRam,    SourceSpc7110DataRom, nullptr,       nullptr},
    {BLOCK_SPC7110_DECOMPRESSED,  ReadSpc7110Port,     WriteIgnored,   FetchSaveRam,    SourceSpc7110Output,  nullptr,       DmaStoreSpc7110Output},
    {BLOCK_READ_ONLY_SAVE_RAM,    ReadHiRomSave,       WriteIgnored,   FetchSaveRam,    NoSource,             nullptr,       nullptr},
    {BLOCK_OBC1,                  OBC1Read,            OBC1Write,      FetchSaveRam,    SourceObc1,           nullptr,       nullptr},
    {BLOCK_SETA_DSP,              SetaRead,            SetaWrite,      FetchSaveRam,    SourceSeta,           nullptr,       nullptr},
    {BLOCK_ST018,                 ST018Read,           ST018Write,     FetchSaveRam,    NoSource,             nullptr,       nullptr},
    {BLOCK_SATELLAVIEW,           BSXRead,             BSXWrite,       FetchSatellite,  NoSource,             nullptr,       nullptr},
    {BLOCK_SECOND_SLOT,           ReadSecondSlot,      WriteSecondSlot, FetchSecondSlot, SourceSecondSlot,    nullptr,       nullptr},
};

// A missing row would be all zeros, kind 0 and null handlers.
static_assert([] {
    // Handlers are looked up by kind number, so a row out of place would silently route a kind to
    // another device. Here it stops the build.
    for (uint32 k = 0; k < BLOCK_KIND_COUNT; k++)
        if (BlockKinds[k].Kind != k)
            return false;
    return true;
}(), "every block kind has its own row in BlockKinds, in order");

namespace {

TAMRIKOV_INLINE void AddCost(uint32 block, bool kind, int32 times)
{
    // During DMA a kind access adds no cycles of its own. Outside DMA, times is the number of
    // bytes moved.
    if (!kind || !CpuState.InDma)
        CpuState.Cycles += (int32)Memory.BlockCycles[block] * times;
}

TAMRIKOV_INLINE void WakeSa1At(const uint8 *h)
{
    // Compares host addresses, not bus addresses, so a write through any mirror of the watched
    // byte wakes the SA-1.
    if (h == SA1State.SA1WakeAddress1 || h == SA1State.SA1WakeAddress2) {
        SA1State.SA1WaitCounter = 0;
        // Without an opcode table the SA-1 has nothing to run, so it stays stopped.
        SA1State.SA1Executing = SA1State.SA1OpTable ? 1 : 0;
    }
}

uint8 *Allocate(uint32 size)
{
    // calloc hands out zeroed memory. The slack lets a fetch or word access that starts at the
    // last byte stay inside the allocation.
    return (uint8 *)std::calloc(size + FETCH_SLACK, 1);
}

void Release(uint8 *&p)
{
    // Freeing null does nothing and the pointer is cleared through the reference, so Deinit can
    // run after a failed Init or a second time.
    std::free(p);
    p = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Bus.

uint8 BusReadByte(uint32 a)
{
    // Bits 12 to 23 select the block, so $7E:1234 gives 0x7E1; bits above 23 are ignored.
    const uint32 block = (a >> 12) & 0xFFF;
    uint8 *entry = Memory.ReadMap[block];
    if (!MapIsKind(entry)) {
        CpuState.Cycles += Memory.BlockCycles[block];
        // A read from work RAM records the current opcode in WaitAddress; a write clears it again,
        // since a loop that writes is not merely waiting.
        if (Memory.BlockIsWorkRam[block])
            CpuState.WaitAddress = CpuState.OpcodeStart;
        return *MapHostAddress(entry, a);
    }
    AddCost(block, true, 1);
    return KindOf(entry).Read(a & 0xFFFFFF);
}

uint16 BusReadWord(uint32 a)
{
    if ((a & 0xFFF) == 0xFFF) {
        // The word straddles two blocks: each byte is costed and routed alone.
        OpenBus = BusReadByte(a);
        // The mask wraps the second byte of $FF:FFFF to $00:0000.
        return (uint16)(OpenBus | (BusReadByte((a + 1) & 0xFFFFFF) << 8));
    }
    const uint32 block = (a >> 12) & 0xFFF;
    uint8 *entry = Memory.ReadMap[block];
    if (!MapIsKind(entry)) {
        CpuState.Cycles += 2 * Memory.BlockCycles[block];
        if (Memory.BlockIsWorkRam[block])
            CpuState.WaitAddress = CpuState.OpcodeStart;
        return ReadLe16(MapHostAddress(entry, a));
    }
    AddCost(block, true, 2);
    // The handler is looked up once and used for both bytes, so a change of the maps caused by the
    // first read does not affect the second.
    const auto read = KindOf(entry).Read;
    const uint8 low = read(a & 0xFFFFFF);
    return (uint16)(low | (read((a + 1) & 0xFFFFFF) << 8));
}

void BusWriteByte(uint8 value, uint32 a)
{
    CpuState.WaitAddress = nullptr;
    const uint32 block = (a >> 12) & 0xFFF;
    uint8 *entry = Memory.WriteMap[block];
    if (!MapIsKind(entry)) {
        CpuState.Cycles += Memory.BlockCycles[block];
        uint8 *h = MapHostAddress(entry, a);
        // The check sits next to the store in the host path alone; kind handlers do not pass
        // through it.
        WakeSa1At(h);
        *h = value;
        return;
    }
    AddCost(block, true, 1);
    KindOf(entry).Write(value, a & 0xFFFFFF);
}

void BusWriteWord(uint16 value, uint32 a)
{
    if ((a & 0xFFF) == 0xFFF) {
        // Each half takes its own route, since the second byte may lie in a block with another
        // cost or device. The low byte is written first.
        BusWriteByte((uint8)value, a);
        BusWriteByte((uint8)(value >> 8), (a + 1) & 0xFFFFFF);
        return;
    }
    CpuState.WaitAddress = nullptr;
    const uint32 block = (a >> 12) & 0xFFF;
    uint8 *entry = Memory.WriteMap[block];
    if (!MapIsKind(entry)) {
        CpuState.Cycles += 2 * Memory.BlockCycles[block];
        uint8 *h = MapHostAddress(entry, a);
        WakeSa1At(h);
        h[0] = (uint8)value;
        h[1] = (uint8)(value >> 8);
        return;
    }
    AddCost(block, true, 2);
    const auto write = KindOf(entry).Write;
    write((uint8)value, a & 0xFFFFFF);
    write((uint8)(value >> 8), (a + 1) & 0xFFFFFF);
}

void CpuSetPC(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    // These are copies: a later change of BlockCycles does not alter them until they are set
    // again.
    CpuState.FetchCycles = Memory.BlockCycles[block];
    CpuState.FetchCycles2 = 2 * CpuState.FetchCycles;
    uint8 *entry = Memory.ReadMap[block];
    // Code cannot be fetched through a handler, so a kind supplies a linear host view, while a
    // host entry already is one.
    uint8 *base = MapIsKind(entry) ? KindOf(entry).FetchBase() : entry;
    CpuState.PcBase = base;
    CpuState.PcPtr = MapHostAddress(base, a);
}

// ---------------------------------------------------------------------------
// DMA path.

void DmaPathWriteByte(uint8 value, uint32 a)
{
    const uint8 *entry = Memory.WriteMap[(a >> 12) & 0xFFF];
    // Looks in the write map, so a kind that WriteProtectRom replaced by open bus is not found
    // here. This route adds no cycles.
    if (MapIsKind(entry) && KindOf(entry).DmaWrite) {
        CpuState.WaitAddress = nullptr;
        KindOf(entry).DmaWrite(value, a);
        return;
    }
    BusWriteByte(value, a);
}

namespace {

// The DMA path's own read of a block, or null when it reads as the bus.
TAMRIKOV_INLINE uint8 (*DmaReadOf(uint32 block))(uint32)
{
    const uint8 *entry = Memory.ReadMap[block];
    return MapIsKind(entry) ? KindOf(entry).DmaRead : nullptr;
}

} // namespace

uint8 DmaPathReadByte(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    if (const auto read = DmaReadOf(block)) {
        // Inside a DMA this adds nothing, as AddCost skips kind accesses then.
        AddCost(block, true, 1);
        return read(a);
    }
    return BusReadByte(a);
}

uint16 DmaPathReadWord(uint32 a)
{
    if ((a & 0xFFF) == 0xFFF) {
        // Same order as in BusReadWord, but each half may have its own DMA handler.
        OpenBus = DmaPathReadByte(a);
        return (uint16)(OpenBus | (DmaPathReadByte((a + 1) & 0xFFFFFF) << 8));
    }
    const uint32 block = (a >> 12) & 0xFFF;
    const auto read = DmaReadOf(block);
    // A block without its own DMA read behaves just as for the processor, including the word
    // path's costs.
    if (!read)
        return BusReadWord(a);
    AddCost(block, true, 2);
    return (uint16)(read(a) | (read(a + 1) << 8));
}

// ---------------------------------------------------------------------------
// Cycle table.

void CMemory::SetBlockCycles()
{
    std::memset(BlockCycles, 8, sizeof BlockCycles);
    for (uint32 bank = 0; bank < 0x100; bank++) {
        if ((bank & 0x40) != 0)
            continue;  // only 00-3F and 80-BF have the fast register area
        // Blocks 2 to 5 are $2000-$5FFF, which cost 6 cycles per byte instead of 8.
        for (uint32 b = 2; b <= 5; b++)
            BlockCycles[(bank << 4) | b] = 6;
    }
    // Comes after the default of 8 has been filled in, since it overwrites part of that table.
    ApplyFastRomSpeed();
}

void CMemory::ApplyFastRomSpeed()
{
    // Zero means that no speed has been set yet; the slow value 8 is stored so that accesses are
    // never free.
    if (CpuState.FastRomCycles == 0)
        CpuState.FastRomCycles = 8;
    const uint8 cost = (uint8)CpuState.FastRomCycles;
    for (uint32 i = 0x801; i <= 0xFFF; i++)
        if (i & 0x408)
            BlockCycles[i] = cost;
}

// ---------------------------------------------------------------------------
// Start-up and shutdown.

bool CMemory::Init()
{
    WorkRam = Allocate(WORK_RAM_SIZE);
    SaveRam = Allocate(SAVE_RAM_SIZE);
    VideoRam = Allocate(VIDEO_RAM_SIZE);
    SharedBlock = Allocate(SHARED_BLOCK_SIZE);
    SatelliteBiosBuffer = Allocate(0x100000);
    SatellitePsramBuffer = Allocate(0x80000);
    SatelliteImageBuffer = Allocate(0x100000);
    SatellitePsramFileBuffer = Allocate(0x80000);
    AllocateMovieBuffer();
    // Stays null until the allocations are checked, so a failed start leaves no pointer into the
    // shared block.
    RegisterMirror = nullptr;
    const bool caches = AllocateTileCache();
    const bool satellite =
        SatelliteBiosBuffer && SatellitePsramBuffer && SatelliteImageBuffer && SatellitePsramFileBuffer;
    // On failure the buffers that were obtained stay allocated; Deinit releases them.
    if (!WorkRam || !SaveRam || !VideoRam || !SharedBlock || !caches || !satellite)
        return false;

    // One allocation holds the register mirror and, right after it, the image buffer. The pointers
    // that follow are views into this block or into SaveRam and must not be freed on their own.
    RegisterMirror = SharedBlock;
    Rom = SharedBlock + REGISTER_MIRROR_SIZE;
    C4Ram = Rom + 0x410000;
    SatelliteExtraArea = Rom + 0x2F8000;
    SatellitePackArea = Rom + 0x3F8000;
    BwRam = SaveRam;
    FxSaveRam = SaveRam;
    FxRom = Rom;
    FxRegisterMirror = RegisterMirror;
    SuperFXScratch = Rom + 0x400000;

    FxInit.RegisterSpace = RegisterMirror + 0x3000;
    // Corresponds to the two 64 KiB save banks, 70 and 71, that MapSuperFX shows to the main
    // processor.
    FxInit.RamBanks = 2;
    FxInit.Ram = SaveRam;
    FxInit.RomBanks = 64;
    FxInit.Rom = Rom;

    ClearTileCache();
    // Cleared so that FreeSdd1Tables has nothing to free until tables are loaded.
    Sdd1PackedData = nullptr;
    Sdd1PackedIndex = nullptr;

    // Until a cartridge is loaded every access is open bus.
    for (uint32 i = 0; i < 0x1000; i++)
        ReadMap[i] = WriteMap[i] = MapKindEntry(BLOCK_OPEN_BUS);
    std::memset(BlockIsRom, 0, sizeof BlockIsRom);
    std::memset(BlockIsWorkRam, 0, sizeof BlockIsWorkRam);
    SetBlockCycles();
    return true;
}

void CMemory::Deinit()
{
    // The pack hook may be unset, so it is tested before the call; it runs while the buffers still
    // exist.
    if (Settings.SPC7110Present && SPC7110PackRelease)
        SPC7110PackRelease();
    Release(WorkRam);
    Release(SaveRam);
    Release(VideoRam);
    Release(SharedBlock);
    // These only pointed into blocks released above, so they are cleared, not freed.
    RegisterMirror = Rom = C4Ram = BwRam = nullptr;
    SatelliteExtraArea = SatellitePackArea = nullptr;
    FxSaveRam = FxRom = FxRegisterMirror = SuperFXScratch = nullptr;
    FxInit.RegisterSpace = FxInit.Ram = FxInit.Rom = nullptr;
    FreeTileCache();
    Release(SatelliteBiosBuffer);
    Release(SatellitePsramBuffer);
    Release(SatelliteImageBuffer);
    Release(SatellitePsramFileBuffer);
    FreeMovieBuffer();
    FreeSdd1Tables();
    // The old entries would still point into freed memory; with open bus a stray access goes to a
    // handler instead.
    for (uint32 i = 0; i < 0x1000; i++)
        ReadMap[i] = WriteMap[i] = MapKindEntry(BLOCK_OPEN_BUS);
}

void CMemory::FreeSdd1Tables()
{
    // Release uses free, so the tables must come from the malloc family. Both pointers end up
    // null, which makes a repeated call harmless.
    Release(Sdd1PackedData);
    Release(Sdd1PackedIndex);
}
