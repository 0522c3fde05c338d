// Interrupt entries, BRK, COP, RTI, CLI, WAI, STP, WDM and the conditional
// branches of the main processor, with the two speed devices the branches
// carry: the branch skip after a faked sound-port read and the idle-loop skip.
#include "apu.h"
#include "cpuaddr.h"
#include "settings.h"

namespace {

struct InterruptVectors {
    uint16 Native;
    uint16 Emulation;
};
constexpr InterruptVectors IRQ_VECTORS = {0xFFEE, 0xFFFE};
constexpr InterruptVectors NMI_VECTORS = {0xFFEA, 0xFFFA};
constexpr InterruptVectors BRK_VECTORS = {0xFFE6, 0xFFFE};
constexpr InterruptVectors COP_VECTORS = {0xFFE4, 0xFFF4};

// The SA-1 can supply the main processor's native IRQ vector.
constexpr uint16 SA1_CONTROL = 0x2209;
constexpr uint8 SA1_CONTROL_IRQ_VECTOR = 0x40;
constexpr uint16 SA1_IRQ_VECTOR = 0x220E;

void EnterInterrupt(uint16 returnPc, InterruptVectors vectors, bool isIrq)
{
    const bool native = !(Registers.P & CPU_FLAG_EMULATION);
    if (native) CpuPush8(Registers.PB);
    CpuPush16(returnPc);
    PackFlags();
    OpenBus = (uint8)Registers.P;
    CpuPush8((uint8)Registers.P);
    Registers.P = (uint16)((Registers.P & ~CPU_FLAG_DECIMAL) | CPU_FLAG_IRQ);
    CpuSetProgramBank(0);
    CpuAddCycles(native ? 2 * CPU_IO_CYCLES : CPU_IO_CYCLES);

    uint16 target;
    if (isIrq && native && Settings.SA1Present && (Memory.RegisterMirror[SA1_CONTROL] & SA1_CONTROL_IRQ_VECTOR))
        target = ReadLe16(Memory.RegisterMirror + SA1_IRQ_VECTOR);
    else
        target = BusReadWord(native ? vectors.Native : vectors.Emulation);
    CpuSetPC(target);
}

// BRK and COP skip their signature byte: the return address is one past it.
void EnterSoftwareInterrupt(InterruptVectors vectors)
{
    EnterInterrupt((uint16)(CpuCurrentPc() + 1), vectors, false);
}

using cpugen::Cond;

template <Cond K>
TAMRIKOV_INLINE bool Holds() { return cpugen::Holds<MainCore, K>(); }

// Runs after a taken BPL, BMI, BVC, BVS, BNE or BEQ. A branch back onto the
// instruction that last polled work RAM (or a polled register), with no
// write or count since, is an idle loop: jump to the next line event.
void IdleLoopTest()
{
    if (!Settings.IdleLoopSkipEnabled || CpuState.WaitAddress != CpuState.PcPtr) return;
    const bool interruptPending = (CpuState.Flags & (CPU_NMI_PENDING | CPU_IRQ_PENDING)) != 0;
    if (CpuState.WaitCounter == 0 && !interruptPending) {
        CpuState.WaitAddress = nullptr;
        CpuSkipToNextEvent();
        return;
    }
    // Refused this time; bring the counter back so a loop that keeps polling
    // after a line event is skipped again within a pass or two.
    if (interruptPending || CpuState.WaitCounter >= 3)
        CpuState.WaitCounter = 1;
    else if (CpuState.WaitCounter > 0)
        CpuState.WaitCounter -= 1;
}

template <Cond K>
void Branch()
{
    const int8 offset = (int8)CpuFetch8();
    const uint16 after = CpuCurrentPc();
    const uint16 target = (uint16)(after + offset);

    if (CpuState.BranchSkip) {
        CpuState.BranchSkip = 0;
        const bool backward = target < after;
        const bool nzGroup = K == Cond::Pl || K == Cond::Mi || K == Cond::Ne;
        switch (Settings.SoundSkipMethod) {
        case 0:
            if (backward) return;
            break;
        case 1:
            if (nzGroup) return;
            if (K == Cond::Eq) {
                CpuSetPcInBank(target);
                return;
            }
            break;
        case 3:
            if (nzGroup || K == Cond::Eq) {
                if (backward) return;
                CpuSetPcInBank(target);
            }
            break;
        default:
            break;
        }
    }

    if (!Holds<K>()) return;
    CpuAddCycles(CPU_IO_CYCLES);
    CpuSetPcInBank(target);
    if constexpr (K != Cond::Cc && K != Cond::Cs) IdleLoopTest();
}

} // namespace

void CpuEnterIrq() { EnterInterrupt(CpuCurrentPc(), IRQ_VECTORS, true); }
void CpuEnterNmi() { EnterInterrupt(CpuCurrentPc(), NMI_VECTORS, false); }

void CpuSkipToNextEvent()
{
    // Only ever forward: the opcode fetch may already have passed the event.
    if (CpuState.Cycles < CpuState.NextEvent) CpuState.Cycles = CpuState.NextEvent;
    CatchUpSoundTimers();
    if (SoundCpuState.Executing) {
        Interp.CpuExecuting = 0;
        RunSoundCpuBelow(CpuState.NextEvent);
        Interp.CpuExecuting = 1;
    }
}

void CpuOpBrk()
{
    CpuState.BrkSeen = 1;
    EnterSoftwareInterrupt(BRK_VECTORS);
}

void CpuOpCop() { EnterSoftwareInterrupt(COP_VECTORS); }

void CpuOpRti() { cpugen::Rti<MainCore>(); }

void CpuOpCli()
{
    Registers.P &= (uint16)~CPU_FLAG_IRQ;
    CpuAddCycles(CPU_IO_CYCLES);
    // An IRQ raised during this frame's V-blank is taken at once.
    if (CpuState.NmiActive && CpuState.IrqSources) {
        CpuEnterIrq();
        CpuState.IrqSources = 0;
    }
}

void CpuOpWai()
{
    // Stay on the WAI opcode until the frame loop or SetIrqSource releases it.
    CpuState.WaitingForInterrupt = 1;
    CpuState.PcPtr -= 1;
    if (Settings.IdleLoopSkipEnabled)
        CpuSkipToNextEvent();
    else
        CpuAddCycles(2 * CPU_IO_CYCLES);
}

// Stays on its opcode; interrupts are still taken and return to it.
void CpuOpStp() { CpuState.PcPtr -= 1; }

// WDM carries a signature byte like BRK and COP; the processor skips it.
void CpuOpWdm() { (void)CpuFetch8(); }

void CpuOpBpl() { Branch<Cond::Pl>(); }
void CpuOpBmi() { Branch<Cond::Mi>(); }
void CpuOpBvc() { Branch<Cond::Vc>(); }
void CpuOpBvs() { Branch<Cond::Vs>(); }
void CpuOpBcc() { Branch<Cond::Cc>(); }
void CpuOpBcs() { Branch<Cond::Cs>(); }
void CpuOpBne() { Branch<Cond::Ne>(); }
void CpuOpBeq() { Branch<Cond::Eq>(); }
