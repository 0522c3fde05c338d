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
#include "ppu.h"
#include "settings.h"

CMemory Memory;
uint8 OpenBus;
FxInitRecord FxInit;
uint8 *FxSaveRam;
uint8 *FxRom;
uint8 *FxRegisterMirror;
uint8 *SuperFXScratch;
uint8 *MovieBuffer;
uint8 ExpansionWindowRam[EXPANSION_WINDOW_RAM_SIZE + FETCH_SLACK];
LoadError LastLoadError;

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

uint8 ReadPpuKind(uint32 a) { return ReadPpuRegister((uint16)a); }
void WritePpuKind(uint8 v, uint32 a) { WritePpuRegister(v, (uint16)a); }
uint8 ReadCpuKind(uint32 a) { return ReadCpuRegister((uint16)a); }
void WriteCpuKind(uint8 v, uint32 a) { WriteCpuRegister(v, (uint16)a); }

// The save-RAM mask is limited by identification; the second mask keeps a
// hand-set mask inside the buffer too.
TAMRIKOV_INLINE uint8 &SaveByte(uint32 offset)
{
    return Memory.SaveRam[offset & Memory.SaveRamMask & (SAVE_RAM_SIZE - 1)];
}

TAMRIKOV_INLINE void StoreSave(uint32 offset, uint8 v)
{
    if (Memory.SaveRamMask) {
        SaveByte(offset) = v;
        CpuState.SaveRamModified = 1;
    }
}

uint8 ReadLoRomSave(uint32 a) { return SaveByte(LoRomSaveOffset(a)); }
void WriteLoRomSave(uint8 v, uint32 a) { StoreSave(LoRomSaveOffset(a), v); }
uint8 ReadHiRomSave(uint32 a) { return SaveByte(HiRomSaveOffset(a)); }
void WriteHiRomSave(uint8 v, uint32 a) { StoreSave(HiRomSaveOffset(a), v); }

TAMRIKOV_INLINE uint32 BwRamOffset(uint32 a) { return ((a & 0x7FFF) - 0x6000) & 0x1FFF; }
uint8 ReadBwRam(uint32 a) { return Memory.BwRam[BwRamOffset(a)]; }
void WriteBwRam(uint8 v, uint32 a)
{
    Memory.BwRam[BwRamOffset(a)] = v;
    CpuState.SaveRamModified = 1;
}

uint8 ReadSpc7110Port(uint32) { return SPC7110ReadRegister(0x4800); }

uint8 ReadSecondSlot(uint32 a)
{
    const TwoSlotStateRecord &t = TwoSlotState;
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

using KindReadFn = uint8 (*)(uint32 a);
using KindWriteFn = void (*)(uint8 v, uint32 a);

constexpr KindReadFn KindRead[BLOCK_KIND_COUNT] = {
    ReadPpuKind,        ReadCpuKind,      DSPRead,     ReadLoRomSave, ReadHiRomSave,
    ReadOpenBus,        ReadOpenBus,      C4Read,      ReadBwRam,     ReadOpenBus,
    ReadOpenBus,        ReadOpenBus,      SPC7110ReadDataRom, ReadSpc7110Port, ReadHiRomSave,
    OBC1Read,           SetaRead,         ST018Read,   BSXRead,       ReadSecondSlot,
};

constexpr KindWriteFn KindWrite[BLOCK_KIND_COUNT] = {
    WritePpuKind,       WriteCpuKind,     DSPWrite,     WriteLoRomSave, WriteHiRomSave,
    WriteIgnored,       WriteIgnored,     C4Write,      WriteBwRam,     WriteIgnored,
    WriteIgnored,       WriteIgnored,     WriteIgnored, WriteIgnored,   WriteIgnored,
    OBC1Write,          SetaWrite,        ST018Write,   BSXWrite,       WriteSecondSlot,
};

// Code-fetch base of each kind: a linear view of the memory behind it.
uint8 *FetchBase(uint32 kind)
{
    switch (kind) {
    case BLOCK_PPU_REGISTERS:
    case BLOCK_CPU_REGISTERS:
    case BLOCK_DSP:
        return Memory.RegisterMirror;
    case BLOCK_HIROM_SAVE_RAM:
        return MapEntryFor(Memory.SaveRam, 0x6000);
    case BLOCK_C4:
        return MapEntryFor(Memory.C4Ram, 0x6000);
    case BLOCK_BWRAM:
        return MapEntryFor(Memory.BwRam, 0x6000);
    case BLOCK_SATELLAVIEW:
        return SatelliteBasePointer ? SatelliteBasePointer : Memory.SaveRam;
    case BLOCK_SECOND_SLOT:
        return TwoSlotState.SlotBSram ? TwoSlotState.SlotBSram : Memory.SaveRam;
    default:
        return Memory.SaveRam;
    }
}

TAMRIKOV_INLINE void AddCost(uint32 block, bool kind, int32 times)
{
    if (!kind || !CpuState.InDma)
        CpuState.Cycles += (int32)Memory.BlockCycles[block] * times;
}

TAMRIKOV_INLINE void WakeSa1At(const uint8 *h)
{
    if (h == SA1State.SA1WakeAddress1 || h == SA1State.SA1WakeAddress2) {
        SA1State.SA1WaitCounter = 0;
        SA1State.SA1Executing = SA1State.SA1OpTable ? 1 : 0;
    }
}

uint8 *Allocate(uint32 size)
{
    return (uint8 *)std::calloc(size + FETCH_SLACK, 1);
}

void Release(uint8 *&p)
{
    std::free(p);
    p = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Bus.

uint8 BusReadByte(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    uint8 *entry = Memory.ReadMap[block];
    if (!MapIsKind(entry)) {
        CpuState.Cycles += Memory.BlockCycles[block];
        if (Memory.BlockIsWorkRam[block])
            CpuState.WaitAddress = CpuState.OpcodeStart;
        return *MapHostAddress(entry, a);
    }
    AddCost(block, true, 1);
    return KindRead[(uintptr_t)entry](a & 0xFFFFFF);
}

uint16 BusReadWord(uint32 a)
{
    if ((a & 0xFFF) == 0xFFF) {
        // The word straddles two blocks: each byte is costed and routed alone.
        OpenBus = BusReadByte(a);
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
    const KindReadFn read = KindRead[(uintptr_t)entry];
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
        WakeSa1At(h);
        *h = value;
        return;
    }
    AddCost(block, true, 1);
    KindWrite[(uintptr_t)entry](value, a & 0xFFFFFF);
}

void BusWriteWord(uint16 value, uint32 a)
{
    if ((a & 0xFFF) == 0xFFF) {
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
    const KindWriteFn write = KindWrite[(uintptr_t)entry];
    write((uint8)value, a & 0xFFFFFF);
    write((uint8)(value >> 8), (a + 1) & 0xFFFFFF);
}

void CpuSetPC(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    CpuState.FetchCycles = Memory.BlockCycles[block];
    CpuState.FetchCycles2 = 2 * CpuState.FetchCycles;
    uint8 *entry = Memory.ReadMap[block];
    uint8 *base = MapIsKind(entry) ? FetchBase((uint32)(uintptr_t)entry) : entry;
    CpuState.PcBase = base;
    CpuState.PcPtr = MapHostAddress(base, a);
}

// ---------------------------------------------------------------------------
// DMA path.

void DmaPathWriteByte(uint8 value, uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    switch ((uintptr_t)Memory.WriteMap[block]) {
    case BLOCK_OPEN_BUS_2:
    case BLOCK_RESERVED_11:
        CpuState.WaitAddress = nullptr;
        Memory.SaveRam[a & 0xFFFF] = value;
        SA1State.SA1Executing = !SA1State.SA1Halted;
        return;
    case BLOCK_SPC7110_DECOMPRESSED:
        CpuState.WaitAddress = nullptr;
        SPC7110State.Output[a & 0xFFFF] = value;
        return;
    default:
        BusWriteByte(value, a);
    }
}

uint8 DmaPathReadByte(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    if ((uintptr_t)Memory.ReadMap[block] == BLOCK_RESERVED_11) {
        AddCost(block, true, 1);
        return ReadLoRomSave(a);
    }
    return BusReadByte(a);
}

uint16 DmaPathReadWord(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    if ((uintptr_t)Memory.ReadMap[block] != BLOCK_RESERVED_11 || (a & 0xFFF) == 0xFFF) {
        if ((a & 0xFFF) == 0xFFF) {
            OpenBus = DmaPathReadByte(a);
            return (uint16)(OpenBus | (DmaPathReadByte((a + 1) & 0xFFFFFF) << 8));
        }
        return BusReadWord(a);
    }
    AddCost(block, true, 2);
    return (uint16)(ReadLoRomSave(a) | (ReadLoRomSave(a + 1) << 8));
}

// ---------------------------------------------------------------------------
// Cycle table.

void CMemory::SetBlockCycles()
{
    std::memset(BlockCycles, 8, sizeof BlockCycles);
    for (uint32 bank = 0; bank < 0x100; bank++) {
        if ((bank & 0x40) != 0)
            continue;  // only 00-3F and 80-BF have the fast register area
        for (uint32 b = 2; b <= 5; b++)
            BlockCycles[(bank << 4) | b] = 6;
    }
    ApplyFastRomSpeed();
}

void CMemory::ApplyFastRomSpeed()
{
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
    MovieBuffer = Allocate(MOVIE_BUFFER_SIZE);
    RegisterMirror = nullptr;
    const bool caches = AllocateTileCache();
    if (!WorkRam || !SaveRam || !VideoRam || !SharedBlock || !caches)
        return false;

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
    FxInit.RamBanks = 2;
    FxInit.Ram = SaveRam;
    FxInit.RomBanks = 64;
    FxInit.Rom = Rom;

    ClearTileCache();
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
    if (Settings.SPC7110Present && SPC7110PackRelease)
        SPC7110PackRelease();
    Release(WorkRam);
    Release(SaveRam);
    Release(VideoRam);
    Release(SharedBlock);
    RegisterMirror = Rom = C4Ram = BwRam = nullptr;
    SatelliteExtraArea = SatellitePackArea = nullptr;
    FxSaveRam = FxRom = FxRegisterMirror = SuperFXScratch = nullptr;
    FxInit.RegisterSpace = FxInit.Ram = FxInit.Rom = nullptr;
    FreeTileCache();
    Release(SatelliteBiosBuffer);
    Release(SatellitePsramBuffer);
    Release(MovieBuffer);
    FreeSdd1Tables();
    for (uint32 i = 0; i < 0x1000; i++)
        ReadMap[i] = WriteMap[i] = MapKindEntry(BLOCK_OPEN_BUS);
}

void CMemory::FreeSdd1Tables()
{
    Release(Sdd1PackedData);
    Release(Sdd1PackedIndex);
}
