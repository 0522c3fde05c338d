// SA-1 processor core: the shared 65c816 instruction templates with the
// SA-1's policy, its bus over its own block maps, the bounded fetch, the
// interrupt entries, the idle-loop stop and the run slice.
//
// Where the SA-1 departs from the main processor: it counts no cycles and
// leaves the open bus and the main CPU's idle-loop candidate alone; (dp,X)
// does not wrap to page 0 in emulation mode; a 16-bit read-modify-write
// stores its low byte first; decimal ADC adjusts whole bytes; JML [abs]
// takes its bank byte from the next 24-bit address; WDM is one byte; BRK and
// COP form no break bit; REP, PLP and RTI take a pending IRQ at once; a
// taken BPL/BMI/BVC/BVS/BNE/BEQ/BRA or a JMP abs onto the idle loop stops it.
#include <cassert>

#include "cpuopgen.h"
#include "memmap.h"
#include "sa1.h"

CpuRegisters SA1Registers;
SA1StateRecord SA1State;

namespace {

constexpr uint32 BLOCK_SIZE = 0x1000;

TAMRIKOV_INLINE bool FetchInside(const uint8 *p)
{
    return (uintptr_t)p >= (uintptr_t)SA1State.FetchStart && (uintptr_t)p <= (uintptr_t)SA1State.FetchLimit;
}

// At the end of the fetch block: resolve the next block (the program counter
// wraps within PB at the end of a bank).
TAMRIKOV_INLINE void RefillFetch()
{
    if (TAMRIKOV_UNLIKELY((uintptr_t)SA1State.PcPtr >= (uintptr_t)SA1State.FetchLimit))
        SA1SetPC(SA1State.ShiftedPB | SA1CurrentPc());
    assert(FetchInside(SA1State.PcPtr) && SA1State.PcPtr != SA1State.FetchLimit);
}

TAMRIKOV_INLINE uint8 Fetch8()
{
    RefillFetch();
    return *SA1State.PcPtr++;
}

// Idle-loop stop: the first arrival at the loop counts, the second stops.
void IdleCheck()
{
    SA1StateRecord &s = SA1State;
    if (!s.SA1IdleLoopPc) return;
    const uint8 *entry = s.ReadMap[(s.SA1IdleLoopPc >> 12) & 0xFFF];
    if (MapIsKind(entry) || MapHostAddress(entry, s.SA1IdleLoopPc) != s.PcPtr) return;
    if (s.SA1WaitCounter >= 1)
        s.SA1Executing = 0;
    else
        s.SA1WaitCounter++;
}

struct Sa1Core {
    static TAMRIKOV_INLINE CpuRegisters &R() { return SA1Registers; }
    static TAMRIKOV_INLINE SA1StateRecord &F() { return SA1State; }
    static TAMRIKOV_INLINE uint32 PbShifted() { return SA1State.ShiftedPB; }
    static TAMRIKOV_INLINE uint32 DbShifted() { return SA1State.ShiftedDB; }
    static TAMRIKOV_INLINE void SetProgramBank(uint8 bank)
    {
        SA1Registers.PB = bank;
        SA1State.ShiftedPB = (uint32)bank << 16;
    }
    static TAMRIKOV_INLINE void SetDataBank(uint8 bank)
    {
        SA1Registers.DB = bank;
        SA1State.ShiftedDB = (uint32)bank << 16;
    }
    static TAMRIKOV_INLINE uint8 Fetch8() { return ::Fetch8(); }
    static TAMRIKOV_INLINE uint16 Fetch16()
    {
        const uint8 lo = ::Fetch8();
        return (uint16)(lo | (::Fetch8() << 8));
    }
    static TAMRIKOV_INLINE uint32 Fetch24()
    {
        const uint16 lo = Fetch16();
        return lo | ((uint32)::Fetch8() << 16);
    }
    static TAMRIKOV_INLINE uint16 CurrentPc() { return SA1CurrentPc(); }
    // Branches and re-runs move within the block when they can, else the
    // map is consulted.
    static TAMRIKOV_INLINE void SetPcInBank(uint16 pc)
    {
        uint8 *p = MapHostAddress(SA1State.PcBase, pc);
        if (FetchInside(p))
            SA1State.PcPtr = p;
        else
            SA1SetPC(SA1State.ShiftedPB | pc);
    }
    static TAMRIKOV_INLINE void SetPC(uint32 a) { SA1SetPC(a); }
    static TAMRIKOV_INLINE uint8 Read8(uint32 a) { return SA1BusReadByte(a); }
    static TAMRIKOV_INLINE uint16 Read16(uint32 a) { return SA1BusReadWord(a); }
    static TAMRIKOV_INLINE void Write8(uint8 v, uint32 a) { SA1BusWriteByte(v, a); }
    static TAMRIKOV_INLINE void Write16(uint16 v, uint32 a) { SA1BusWriteWord(v, a); }
    static TAMRIKOV_INLINE void AddCycles(int32) {}
    static TAMRIKOV_INLINE void SetOpenBus(uint8) {}
    static TAMRIKOV_INLINE void ClearWaitAddress() {}
    static TAMRIKOV_INLINE void SelectTable()
    {
        SA1State.SA1OpTable = TableForWidths(SA1Registers.P, SA1OpTableM8X8, SA1OpTableM8X16, SA1OpTableM16X16,
                                             SA1OpTableM16X8);
    }
    static TAMRIKOV_INLINE void AfterIrqUnmask()
    {
        if (SA1State.IrqSources && !(SA1Registers.P & CPU_FLAG_IRQ)) SA1EnterIrq();
    }
    static TAMRIKOV_INLINE void IdleCheck() { ::IdleCheck(); }

    static constexpr bool EmulationDpWrap = false;
    static constexpr bool RmwHighFirst = false;
    static constexpr bool ByteWiseDecimal = true;
    static constexpr bool JmlBankInBank0 = false;

    static void Brk();
    static void Cop();
    static void Rti() { cpugen::Rti<Sa1Core>(); }
    static void Cli() { SA1Registers.P &= (uint16)~CPU_FLAG_IRQ; }
    static void Wai();
    static void Stp();
    static void Wdm() {}  // one byte: the next byte is the next opcode
    static void Bpl() { cpugen::Branch<Sa1Core, cpugen::Cond::Pl>(); }
    static void Bmi() { cpugen::Branch<Sa1Core, cpugen::Cond::Mi>(); }
    static void Bvc() { cpugen::Branch<Sa1Core, cpugen::Cond::Vc>(); }
    static void Bvs() { cpugen::Branch<Sa1Core, cpugen::Cond::Vs>(); }
    static void Bcc() { cpugen::Branch<Sa1Core, cpugen::Cond::Cc>(); }
    static void Bcs() { cpugen::Branch<Sa1Core, cpugen::Cond::Cs>(); }
    static void Bne() { cpugen::Branch<Sa1Core, cpugen::Cond::Ne>(); }
    static void Beq() { cpugen::Branch<Sa1Core, cpugen::Cond::Eq>(); }
};

struct InterruptVectors {
    uint16 Native;
    uint16 Emulation;
};
constexpr InterruptVectors BRK_VECTORS = {0xFFE6, 0xFFFE};
constexpr InterruptVectors COP_VECTORS = {0xFFE4, 0xFFF4};
constexpr uint16 SA1_IRQ_VECTOR = 0x2207;  // $2207-$2208, in both modes

// The three entries push alike: PB (native mode), the return address, the
// packed P as it stands (no break bit); then I set, D clear, PB 0 and the
// vector (null: the SA-1 IRQ vector of the register page).
void EnterInterrupt(uint16 returnPc, const InterruptVectors *vectors)
{
    CpuRegisters &r = SA1Registers;
    const bool native = !(r.P & CPU_FLAG_EMULATION);
    if (native) cpugen::Push8<Sa1Core>(r.PB);
    cpugen::Push16<Sa1Core>(returnPc);
    r.P = cpugen::PackedFlags<Sa1Core>();
    cpugen::Push8<Sa1Core>((uint8)r.P);
    r.P = (uint16)((r.P | CPU_FLAG_IRQ) & ~CPU_FLAG_DECIMAL);
    Sa1Core::SetProgramBank(0);
    const uint16 target = vectors ? SA1BusReadWord(native ? vectors->Native : vectors->Emulation)
                                  : ReadLe16(Memory.RegisterMirror + SA1_IRQ_VECTOR);
    SA1SetPC(target);
}

// BRK and COP return past their signature byte.
void Sa1Core::Brk() { EnterInterrupt((uint16)(SA1CurrentPc() + 1), &BRK_VECTORS); }
void Sa1Core::Cop() { EnterInterrupt((uint16)(SA1CurrentPc() + 1), &COP_VECTORS); }

// WAI runs again on every step until the slice takes an IRQ.
void Sa1Core::Wai()
{
    SA1State.WaitingForInterrupt = 1;
    SetPcInBank((uint16)(SA1CurrentPc() - 1));
}

// STP runs for ever, until SA1Reset sets a new program counter.
void Sa1Core::Stp()
{
    SetPcInBank((uint16)(SA1CurrentPc() - 1));
    SA1State.Flags |= SA1_STOPPED;
}

// ---------------------------------------------------------------------------
// Bus. Kinds 0-10 are the SA-1's devices; the kinds of other chips never sit
// in its maps and read as open bus, ignoring writes.

TAMRIKOV_INLINE uint8 &SaveByte(uint32 offset)
{
    return Memory.SaveRam[offset & Memory.SaveRamMask & (SAVE_RAM_SIZE - 1)];
}

TAMRIKOV_INLINE uint32 WindowOffset(uint32 a) { return ((a & 0x7FFF) - 0x6000) & 0x1FFF; }

// Pixel n of a bitmap view: 2 or 4 bits wide by BitmapFormat; the byte
// offset is taken modulo 64 KiB.
TAMRIKOV_INLINE uint8 ReadPixel(const uint8 *view, uint32 n)
{
    if (SA1State.BitmapFormat == 2) return (uint8)((view[(n >> 2) & 0xFFFF] >> ((n & 3) * 2)) & 3);
    return (uint8)((view[(n >> 1) & 0xFFFF] >> ((n & 1) * 4)) & 15);
}

TAMRIKOV_INLINE void WritePixel(uint8 *view, uint32 n, uint8 v)
{
    if (SA1State.BitmapFormat == 2) {
        uint8 &b = view[(n >> 2) & 0xFFFF];
        const uint32 shift = (n & 3) * 2;
        b = (uint8)((b & ~(3u << shift)) | ((v & 3u) << shift));
    } else {
        uint8 &b = view[(n >> 1) & 0xFFFF];
        const uint32 shift = (n & 1) * 4;
        b = (uint8)((b & ~(15u << shift)) | ((v & 15u) << shift));
    }
}

TAMRIKOV_INLINE uint32 BitmapPixel(uint32 a) { return a - 0x600000; }
TAMRIKOV_INLINE uint32 WindowPixel(uint32 a) { return (a & 0xFFFF) - 0x6000; }

uint8 ReadRegisterKind(uint32 a) { return SA1ReadRegister((uint16)a); }
uint8 ReadZero(uint32) { return 0; }
uint8 ReadOpenBus(uint32) { return OpenBus; }
uint8 ReadLoRomSave(uint32 a) { return SaveByte(a & 0xFFFF); }
uint8 ReadHiRomSave(uint32 a) { return SaveByte(HiRomSaveOffset(a)); }
uint8 ReadBwRamWindow(uint32 a) { return SA1State.BwRamWindow[WindowOffset(a)]; }
uint8 ReadBitmap(uint32 a) { return ReadPixel(Memory.SaveRam, BitmapPixel(a)); }
uint8 ReadBitmapWindow(uint32 a) { return ReadPixel(SA1State.BwRamWindow, WindowPixel(a)); }

void WriteRegisterKind(uint8 v, uint32 a) { SA1WriteRegister(v, (uint16)a); }
void WriteIgnored(uint8, uint32) {}
void WriteLoRomSave(uint8 v, uint32 a)
{
    if (Memory.SaveRamMask) SaveByte(a & 0xFFFF) = v;
}
void WriteHiRomSave(uint8 v, uint32 a)
{
    if (Memory.SaveRamMask) SaveByte(HiRomSaveOffset(a)) = v;
}
void WriteBwRamWindow(uint8 v, uint32 a) { SA1State.BwRamWindow[WindowOffset(a)] = v; }
void WriteBitmap(uint8 v, uint32 a) { WritePixel(Memory.SaveRam, BitmapPixel(a), v); }
void WriteBitmapWindow(uint8 v, uint32 a) { WritePixel(SA1State.BwRamWindow, WindowPixel(a), v); }

using KindReadFn = uint8 (*)(uint32 a);
using KindWriteFn = void (*)(uint8 v, uint32 a);

constexpr KindReadFn KindRead[BLOCK_KIND_COUNT] = {
    ReadRegisterKind, ReadZero,    ReadZero,        ReadLoRomSave,   ReadHiRomSave,
    ReadOpenBus,      ReadOpenBus, ReadOpenBus,     ReadBwRamWindow, ReadBitmap,
    ReadBitmapWindow, ReadOpenBus, ReadOpenBus,     ReadOpenBus,     ReadOpenBus,
    ReadOpenBus,      ReadOpenBus, ReadOpenBus,     ReadOpenBus,     ReadOpenBus,
};

constexpr KindWriteFn KindWrite[BLOCK_KIND_COUNT] = {
    WriteRegisterKind, WriteIgnored, WriteIgnored,  WriteLoRomSave,   WriteHiRomSave,
    WriteIgnored,      WriteIgnored, WriteIgnored,  WriteBwRamWindow, WriteBitmap,
    WriteBitmapWindow, WriteIgnored, WriteIgnored,  WriteIgnored,     WriteIgnored,
    WriteIgnored,      WriteIgnored, WriteIgnored,  WriteIgnored,     WriteIgnored,
};

// The bit reader's reads differ from the processor's in a few kinds.
uint8 ReadUnmaskedSave(uint32 a) { return Memory.SaveRam[a & 0xFFFF]; }

constexpr KindReadFn GetByteRead[BLOCK_KIND_COUNT] = {
    ReadRegisterKind, ReadOpenBus, ReadOpenBus,     ReadUnmaskedSave, ReadOpenBus,
    ReadOpenBus,      ReadOpenBus, ReadOpenBus,     ReadBwRamWindow,  ReadBitmap,
    ReadBitmapWindow, ReadUnmaskedSave, ReadOpenBus, ReadOpenBus,     ReadOpenBus,
    ReadOpenBus,      ReadOpenBus, ReadOpenBus,     ReadOpenBus,      ReadOpenBus,
};

TAMRIKOV_INLINE uint8 ReadThrough(const KindReadFn *kinds, uint32 a)
{
    a &= 0xFFFFFF;
    const uint8 *entry = SA1State.ReadMap[a >> 12];
    if (!MapIsKind(entry)) return *MapHostAddress(entry, a);
    return kinds[(uintptr_t)entry](a);
}

// ---------------------------------------------------------------------------
// Fetch pointer. A base is bank offset 0 of a buffer, possibly before it
// (bias); the block the address falls in must lie inside the buffer, else the
// fetch runs from the start of save RAM with the offset dropped, the place
// an undefined target goes.

struct FetchView {
    uint8 *Buffer;
    uint32 Size;
    uint32 Bias;  // bus offset of the buffer's first byte
};

void PointFetch(uint32 a, const FetchView &view)
{
    SA1StateRecord &s = SA1State;
    const uint32 block = a & 0xF000;
    if (view.Buffer && block >= view.Bias && block - view.Bias + BLOCK_SIZE <= view.Size) {
        s.PcBase = MapEntryFor(view.Buffer, view.Bias);
        s.FetchStart = view.Buffer + (block - view.Bias);
    } else {
        s.PcBase = s.FetchStart = Memory.SaveRam;
        a = 0;
    }
    s.FetchLimit = s.FetchStart + BLOCK_SIZE;
    s.PcPtr = MapHostAddress(s.PcBase, a);
}

// The view of a host-pointer entry is its own 4 KiB block.
bool PointHostEntry(uint32 a)
{
    SA1StateRecord &s = SA1State;
    uint8 *entry = s.ReadMap[(a >> 12) & 0xFFF];
    if (MapIsKind(entry)) return false;
    s.PcBase = entry;
    s.FetchStart = MapHostAddress(entry, a & 0xF000);
    s.FetchLimit = s.FetchStart + BLOCK_SIZE;
    s.PcPtr = MapHostAddress(entry, a);
    return true;
}

// BW-RAM as the SA-1 sees it at $6000-$7FFF.
FetchView BwRamView()
{
    uint8 *w = SA1State.BwRamWindow;
    const uintptr_t used = (uintptr_t)w - (uintptr_t)Memory.SaveRam;
    if (!w || !Memory.SaveRam || used >= SAVE_RAM_SIZE) return {nullptr, 0, 0};
    return {w, (uint32)(SAVE_RAM_SIZE - used), 0x6000};
}

// Bases for jumps.
FetchView JumpView(uint32 kind)
{
    CMemory &m = Memory;
    switch (kind) {
    case BLOCK_PPU_REGISTERS:
    case BLOCK_CPU_REGISTERS:
    case BLOCK_DSP:
        return {m.RegisterMirror, REGISTER_MIRROR_SIZE, 0};
    case BLOCK_LOROM_SAVE_RAM:
        return {m.SaveRam, SAVE_RAM_SIZE, 0};
    case BLOCK_HIROM_SAVE_RAM:
        return {m.SaveRam, SAVE_RAM_SIZE, 0x6000};
    case BLOCK_BWRAM:
        return BwRamView();
    default:
        return {nullptr, 0, 0};
    }
}

// Bases for reset and snapshot load.
FetchView LocateView(uint32 kind)
{
    CMemory &m = Memory;
    switch (kind) {
    case BLOCK_PPU_REGISTERS:
        return {m.RegisterMirror, REGISTER_MIRROR_SIZE, 0x2000};
    case BLOCK_CPU_REGISTERS:
        return {m.RegisterMirror, REGISTER_MIRROR_SIZE, 0x4000};
    case BLOCK_DSP:
        return {m.RegisterMirror, REGISTER_MIRROR_SIZE, 0x6000};
    case BLOCK_LOROM_SAVE_RAM:
    case BLOCK_RESERVED_11:
        return {m.SaveRam, SAVE_RAM_SIZE, 0};
    case BLOCK_HIROM_SAVE_RAM:
        return {m.SaveRam, SAVE_RAM_SIZE, 0x6000};
    case BLOCK_BWRAM:
        return BwRamView();
    default:
        return {m.WorkRam, WORK_RAM_SIZE, 0};
    }
}

} // namespace

uint8 SA1BusReadByte(uint32 address) { return ReadThrough(KindRead, address); }

uint16 SA1BusReadWord(uint32 address)
{
    const uint8 low = SA1BusReadByte(address);
    OpenBus = low;
    return (uint16)(low | (SA1BusReadByte(address + 1) << 8));
}

void SA1BusWriteByte(uint8 value, uint32 address)
{
    address &= 0xFFFFFF;
    uint8 *entry = SA1State.WriteMap[address >> 12];
    if (!MapIsKind(entry))
        *MapHostAddress(entry, address) = value;
    else
        KindWrite[(uintptr_t)entry](value, address);
}

void SA1BusWriteWord(uint16 value, uint32 address)
{
    SA1BusWriteByte((uint8)value, address);
    SA1BusWriteByte((uint8)(value >> 8), address + 1);
}

uint8 SA1GetByte(uint32 address) { return ReadThrough(GetByteRead, address); }

uint16 SA1GetWord(uint32 address)
{
    const uint8 low = SA1GetByte(address);
    OpenBus = low;
    return (uint16)(low | (SA1GetByte(address + 1) << 8));
}

void SA1SetPC(uint32 address)
{
    if (!PointHostEntry(address))
        PointFetch(address, JumpView((uint32)(uintptr_t)SA1State.ReadMap[(address >> 12) & 0xFFF]));
}

void SA1LocatePC(uint32 address)
{
    if (!PointHostEntry(address))
        PointFetch(address, LocateView((uint32)(uintptr_t)SA1State.ReadMap[(address >> 12) & 0xFFF]));
}

void SA1EnterIrq() { EnterInterrupt(SA1CurrentPc(), nullptr); }

void SA1RunSlice()
{
    SA1StateRecord &s = SA1State;
    // Waking paths set the flag whether or not the SA-1 was ever started.
    if (TAMRIKOV_UNLIKELY(!s.SA1OpTable)) {
        s.SA1Executing = 0;
        return;
    }
    if (s.Flags & SA1_IRQ_PENDING) {
        if (!s.IrqSources) {
            s.Flags &= ~(uint32)SA1_IRQ_PENDING;
        } else if (!(SA1Registers.P & CPU_FLAG_IRQ)) {
            if (s.WaitingForInterrupt) {
                s.WaitingForInterrupt = 0;
                Sa1Core::SetPcInBank((uint16)(SA1CurrentPc() + 1));
            }
            SA1EnterIrq();
        }
    }
    for (int step = 0; step < 3 && s.SA1Executing; step++)
        s.SA1OpTable->Op[Fetch8()]();
}

// The fetch pointer and P are live in the records, so the slice has no
// working copies to load or store; a snapshot needs P packed and PC.
void SA1PreSave()
{
    SA1Registers.P = cpugen::PackedFlags<Sa1Core>();
    if (SA1State.PcPtr) SA1Registers.PC = SA1CurrentPc();
}

void SA1UnpackFlags()
{
    cpugen::UnpackFlags<Sa1Core>();
    cpugen::FixIndexHighBytes<Sa1Core>();
    Sa1Core::SelectTable();
}

uint16 SA1CurrentPc() { return (uint16)((uintptr_t)SA1State.PcPtr - (uintptr_t)SA1State.PcBase); }

constinit const CpuOpTable SA1OpTableM8X8 = cpugen::MakeOpTable<Sa1Core, true, true>();
constinit const CpuOpTable SA1OpTableM8X16 = cpugen::MakeOpTable<Sa1Core, true, false>();
constinit const CpuOpTable SA1OpTableM16X16 = cpugen::MakeOpTable<Sa1Core, false, false>();
constinit const CpuOpTable SA1OpTableM16X8 = cpugen::MakeOpTable<Sa1Core, false, true>();
