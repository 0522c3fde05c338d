// Sound module life cycle, the I/O unit (ports, control, timers) and the
// main-CPU side of the ports.
#include "apu.h"
#include "cpu.h"
#include "gamefix.h"
#include "settings.h"

#include <cstdlib>
#include <atomic>
#include <thread>

#include "frontend.h"

namespace {
// A flag rather than a mutex: a sound-CPU burst takes it at every main-CPU
// instruction that lets the sound CPU run, and nobody holds it for long.
std::atomic<bool> SoundLockTaken{false};
}

SoundCpuStateRecord SoundCpuState;
SoundUnitStateRecord SoundUnitState;
uint32 SoundCpuCycleTable[256];

// The console's sound boot program: clears the zero page, reports $BBAA on
// ports 0/1 and receives blocks from the main CPU.
const uint8 SoundCpuBootRom[64] = {
    0xCD, 0xEF, 0xBD, 0xE8, 0x00, 0xC6, 0x1D, 0xD0, 0xFC, 0x8F, 0xAA, 0xF4, 0x8F, 0xBB, 0xF5, 0x78,
    0xCC, 0xF4, 0xD0, 0xFB, 0x2F, 0x19, 0xEB, 0xF4, 0xD0, 0xFC, 0x7E, 0xF4, 0xD0, 0x0B, 0xE4, 0xF5,
    0xCB, 0xF4, 0xD7, 0x00, 0xFC, 0xD0, 0xF3, 0xAB, 0x01, 0x10, 0xEF, 0x7E, 0xF4, 0x10, 0xEB, 0xBA,
    0xF6, 0xDA, 0x00, 0xBA, 0xF4, 0xC4, 0xF4, 0xDD, 0x5D, 0xD0, 0xDB, 0x1F, 0x00, 0x00, 0xC0, 0xFF,
};

// Set while a sound-CPU burst holds the lock (emulation thread only), so the
// DSP port accesses inside it do not take it again.
bool SoundBurstHoldsLock;

void SoundStateLock()
{
    while (SoundLockTaken.exchange(true, std::memory_order_acquire))
        while (SoundLockTaken.load(std::memory_order_relaxed))
            std::this_thread::yield();
}

void SoundStateUnlock() { SoundLockTaken.store(false, std::memory_order_release); }

bool SoundStateTryLock()
{
    return !SoundLockTaken.load(std::memory_order_relaxed) && !SoundLockTaken.exchange(true, std::memory_order_acquire);
}

void SoundBurstBegin()
{
    SoundStateLock();
    SoundBurstHoldsLock = true;
}

void SoundBurstEnd()
{
    SoundBurstHoldsLock = false;
    SoundStateUnlock();
}

// ---------------------------------------------------------------------------
// Register file packing
// ---------------------------------------------------------------------------

void PackSoundCpuRegisters()
{
    SoundCpuStateRecord &c = SoundCpuState;
    c.P = (uint8)((c.P & 0x3C) | (c.Zero & 0x80) | (c.Overflow << 6) | (c.Zero == 0 ? 2 : 0) | (c.Carry & 1));
    if (c.Ram && c.PcPtr)
        c.PC = (uint16)(c.PcPtr - c.Ram);
}

void UnpackSoundCpuRegisters()
{
    SoundCpuStateRecord &c = SoundCpuState;
    c.Zero = (uint8)((c.P & 0x80) | ((c.P & SPC_FLAG_ZERO) ? 0 : 1));
    c.Carry = c.P & 1;
    c.Overflow = (c.P >> 6) & 1;
    if (c.Ram) {
        c.DirectPage = c.Ram + ((c.P & SPC_FLAG_PAGE) ? 256 : 0);
        c.PcPtr = c.Ram + c.PC;
    }
}

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

static inline uint16 TargetFromByte(uint8 b) { return b == 0 ? 256 : b; }

// A target of 0 (reset state, or a restored record) counts as 256 so that no
// stepping rule can loop forever on it.
static inline uint16 EffectiveTarget(int n)
{
    const uint16 t = SoundUnitState.TimerTarget[n];
    return (t == 0 || t > 256) ? 256 : t;
}

static inline void TimerTick(int n)
{
    uint8 *ram = SoundCpuState.Ram;
    ram[0xFD + n] = (uint8)((ram[0xFD + n] + 1) & 0x0F);
    SoundCpuState.WaitCounter++;
    SoundCpuState.Executing = 1;
}

// One stage count with the "reaches the target -> tick and restart" rule.
static inline void TimerCountOne(int n, uint16 target)
{
    if (++SoundUnitState.TimerCount[n] >= target) {
        TimerTick(n);
        SoundUnitState.TimerCount[n] = 0;
    }
}

void WriteSoundControlPort(uint8 value)
{
    SoundUnitStateRecord &u = SoundUnitState;
    uint8 *ram = SoundCpuState.Ram;
    for (int n = 0; n < 3; n++) {
        const bool on = (value >> n) & 1;
        if (on && !u.TimerEnabled[n]) {
            u.TimerCount[n] = 0;
            ram[0xFD + n] = 0;
            u.TimerTarget[n] = TargetFromByte(ram[0xFA + n]);
        }
        u.TimerEnabled[n] = on;
    }
    if (value & 0x10)
        ram[0xF4] = ram[0xF5] = 0;
    if (value & 0x20)
        ram[0xF6] = ram[0xF7] = 0;
    if ((value & 0x80) && !u.BootRomShown) {
        std::memcpy(ram + 0xFFC0, SoundCpuBootRom, 64);
        u.BootRomShown = 1;
    } else if (!(value & 0x80) && u.BootRomShown) {
        u.BootRomShown = 0;
        std::memcpy(ram + 0xFFC0, u.RamUnderRom, 64);
    }
    ram[0xF1] = value;
}

void CatchUpSoundTimers()
{
    SoundCpuStateRecord &c = SoundCpuState;
    SoundUnitStateRecord &u = SoundUnitState;
    if (!c.Ram)
        return;
    const bool on0 = u.TimerEnabled[0], on1 = u.TimerEnabled[1], on2 = u.TimerEnabled[2];
    const uint16 t0 = EffectiveTarget(0), t1 = EffectiveTarget(1), t2 = EffectiveTarget(2);
    const int32 limit = CpuState.Cycles;
    while (c.TimerCatchUpPosition <= limit) {
        if (on2)
            TimerCountOne(2, t2);
        // The position never passes the top of its range: a catch-up point
        // near INT32_MAX simply ends the pass.
        if (c.TimerCatchUpPosition > INT32_MAX - 3355836) {
            c.TimerCatchUpPosition = INT32_MAX;
            break;
        }
        c.TimerCatchUpPosition += 3355836;
        if (c.TimerCatchUpStep < 7) {
            c.TimerCatchUpStep++;
            continue;
        }
        if (on0)
            TimerCountOne(0, t0);
        if (on1)
            TimerCountOne(1, t1);
        c.TimerCatchUpStep = 0;
    }
}

void SoundLineEndCycles()
{
    const int32 line = Settings.CyclesPerLine;
    SoundCpuStateRecord &c = SoundCpuState;
    // Long stretches without a catch-up point would take the position below
    // the signed range; the owed ticks are the same once it is that far below.
    const int64 lowered = (int64)c.TimerCatchUpPosition - 192 * (int64)line;
    c.TimerCatchUpPosition = lowered < INT32_MIN / 2 ? INT32_MIN / 2 : (int32)lowered;
    if (c.Executing)
        SoundUnitState.Cycles -= line;
    else
        SoundUnitState.Cycles = 0;
}

void StepSoundTimersForLine(uint32 newVCounter)
{
    SoundUnitStateRecord &u = SoundUnitState;
    if (!SoundCpuState.Ram)
        return;
    if (u.TimerEnabled[2]) {
        const uint16 t2 = EffectiveTarget(2);
        u.TimerCount[2] = (uint16)(u.TimerCount[2] + 4);
        while (u.TimerCount[2] >= t2) {
            TimerTick(2);
            u.TimerCount[2] = (uint16)(u.TimerCount[2] - t2);
        }
    }
    if (newVCounter & 1) {
        if (u.TimerEnabled[0])
            TimerCountOne(0, EffectiveTarget(0));
        if (u.TimerEnabled[1])
            TimerCountOne(1, EffectiveTarget(1));
    }
}

void PokeSoundRam(uint16 address, uint8 value)
{
    if (!SoundCpuState.Ram)
        return;
    SoundCpuState.Ram[address] = value;
    if (address >= 0xFA && address <= 0xFC) {
        const int n = address - 0xFA;
        SoundUnitState.TimerTarget[n] = TargetFromByte(value);
        SoundUnitState.TimerTargetWritten[n] = 1;
    }
}

// ---------------------------------------------------------------------------
// Main-CPU side of the ports
// ---------------------------------------------------------------------------

void MainCpuWriteSoundPort(uint16 address, uint8 value)
{
    if (SoundCpuState.Ram)
        SoundCpuState.Ram[0xF4 + (address & 3)] = value;
    SoundCpuState.Executing = Settings.SoundCpuEnabled;
    SoundCpuState.WaitCounter++;
}

uint8 MainCpuReadSoundPort(uint16 address)
{
    SoundCpuState.Executing = Settings.SoundCpuEnabled;
    SoundCpuState.WaitCounter++;
    return SoundUnitState.OutPorts[address & 3];
}

// ---------------------------------------------------------------------------
// Start-up and reset
// ---------------------------------------------------------------------------

bool AllocateSoundMemory()
{
    if (SoundCpuState.Ram)
        return true;
    SoundCpuState.Ram = (uint8 *)std::calloc(0x10000, 1);
    return SoundCpuState.Ram != nullptr;
}

void FreeSoundMemory()
{
    std::free(SoundCpuState.Ram);
    SoundCpuState.Ram = nullptr;
    SoundCpuState.PcPtr = nullptr;
    SoundCpuState.DirectPage = nullptr;
    SoundCpuState.WaitAddress1 = SoundCpuState.WaitAddress2 = nullptr;
}

bool InitSound(int mode, bool stereo, int blockSize)
{
    (void)blockSize;
    SoundOutputStateRecord &o = SoundOutputState;
    o.VoiceMask = 0xFF;
    o.OutputRate = 0;
    o.BlockBytes = 0;
    o.Stereo = stereo ? 1 : 0;
    o.SixteenBit = Settings.SoundSixteenBit ? 1 : 0;
    BuildInterpolationTable();
    ResetSoundDsp(true);
    if ((mode & 7) == 0)
        return true;
    SetSoundMute(true);
    if (!OpenSoundDevice()) {
        ShowCoreMessage(4, 4, "Sound device open failed");
        return false;
    }
    return true;
}

void ResetSoundUnit()
{
    SoundCpuStateRecord &c = SoundCpuState;
    SoundUnitStateRecord &u = SoundUnitState;
    Settings.SoundCpuEnabled = (GameFixWord & FIX_NO_SOUND_CPU) ? 0 : Settings.APUEnabled;
    if (!c.Ram && !AllocateSoundMemory())
        return;
    uint8 *ram = c.Ram;
    std::memset(ram, APURAMInitialValue, 0x10000);
    std::memset(u.OutPorts, 0, sizeof u.OutPorts);
    c.DirectPage = ram;

    std::memcpy(ram + 0xFFC0, SoundCpuBootRom, 64);
    std::memcpy(u.RamUnderRom, SoundCpuBootRom, 64);
    u.BootRomShown = 1;
    ram[0xF1] = 0x80;

    c.PcPtr = ram + ReadLe16(ram + 0xFFFE);
    u.Cycles = 0;
    c.A = c.Y = c.X = 0;
    c.S = 0xFF;
    c.P = 0;
    c.Zero = 1;
    c.Carry = 0;
    c.Overflow = 0;
    c.PC = 0;
    c.BitIndex = 0;
    c.LastAddress = 0;

    c.Executing = Settings.SoundCpuEnabled;
    c.WaitAddress1 = c.WaitAddress2 = nullptr;
    c.WaitCounter = 0;
    c.TimerCatchUpPosition = 0;
    c.TimerCatchUpStep = 0;

    for (int n = 0; n < 3; n++) {
        u.TimerEnabled[n] = 0;
        u.TimerTargetWritten[n] = 0;
        u.TimerTarget[n] = 0;
        u.TimerCount[n] = 0;
    }

    SoundStateLock();
    std::memset(u.DspRegisters, 0, sizeof u.DspRegisters);
    u.DspRegisters[DSP_FLG] = 0x60;
    u.KeyedVoices = 0;
    SoundStateUnlock();

    // An unset unit would make every instruction free and hang the burst.
    if (c.CycleUnit == 0)
        c.CycleUnit = 14;
    c.TwoCycleUnits = 2 * c.CycleUnit;
    for (int op = 0; op < 256; op++)
        SoundCpuCycleTable[op] = c.CycleUnit * SoundCpuOpCycles[op];

    ResetSoundDsp(true);
    SoundStateLock();
    SetEchoEnable(0);
    SoundStateUnlock();
}
