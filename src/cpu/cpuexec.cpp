// The frame loop: one main-processor instruction at a time, with the sound
// processor's catch-up, pending interrupts, the SA-1 slice and the line
// events computed ahead so the loop compares against a single position.
#include "cpuexec.h"

#include "apu.h"
#include "bsx.h"
#include "sa1.h"
#include "controls.h"
#include "dma.h"
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"
#include "superfx.h"
#include "frontend.h"

#include <cstdint>

uint32 LinesPerFrame()
{
    return Settings.IsPal ? CpuState.LinesPerFramePal : CpuState.LinesPerFrameNtsc;
}

void SetIrqSource(uint8 bits)
{
    CpuState.IrqSources |= bits;
    CpuState.IrqDelay = CpuState.DisableIRQCycleCount ? 0 : 3;
    CpuState.Flags |= CPU_IRQ_PENDING;
    if (CpuState.WaitingForInterrupt) {
        // WAI left the fetch pointer on its own opcode; step past it.
        CpuState.WaitingForInterrupt = 0;
        CpuState.IrqDelay = 0;
        CpuState.PcPtr++;
    }
}

void ClearIrqSource(uint8 bits)
{
    CpuState.IrqSources &= (uint8)~bits;
    if (CpuState.IrqSources == 0)
        CpuState.Flags &= ~(uint32)CPU_IRQ_PENDING;
}

static TAMRIKOV_INLINE bool HTimerMayFireOnThisLine()
{
    return !PPU.VTimerEnabled || CpuState.VCounter == PPU.VIrqLine;
}

static void RunSuperFXLineStep()
{
    if (!Settings.SuperFXPresent)
        return;
    if (!SuperFXUsesPortableCore()) {
        SuperFXRun();
    } else {
        if (!SuperFXRanThisLine)
            RunSuperFXForLine();
        SuperFXRanThisLine = 0;
    }
}

// V-blank start: the picture is finished, the sprite address reloads and the
// NMI is raised when enabled.
static void StartVBlank()
{
    uint8 *mirror = Memory.RegisterMirror;
    FinishFrameRender();
    PPU.FrameBrightness = PPU.Brightness;
    PPU.HdmaActive = 0;
    PPU.ForcedBlank = (mirror[0x2100] >> 7) & 1;
    mirror[0x4210] = 0x80;
    if (!PPU.ForcedBlank) {
        PPU.OamAddress = PPU.OamAddressReload;
        PPU.FirstSprite = 0;
        if (PPU.SpritePriorityRotation) {
            const uint8 r = (uint8)((PPU.OamAddressReload >> 1) & 0x7F);
            if ((PPU.OamWritePhase & 1) || r != 0) {
                PPU.FirstSprite = r;
                PPU.SpritesChanged = 0xFF;
            }
        }
    }
    PPU.OamWritePhase = 0;
    if (mirror[0x4200] & 0x80) {
        CpuState.Flags |= CPU_NMI_PENDING;
        CpuState.NmiActive = 1;
        CpuState.NmiDelay = (uint32)CpuState.NMITriggerPoint;
    }
}

static void EndOfLine()
{
    RunSuperFXLineStep();
    if (Settings.SoundSync)
        RenderSoundForLine();

    CpuState.Cycles -= Settings.CyclesPerLine;
    SoundLineEndCycles();

    CpuState.VCounter++;
    CpuState.NextEvent = -1;

    uint8 *mirror = Memory.RegisterMirror;
    if (CpuState.VCounter >= LinesPerFrame()) {
        CpuState.NmiActive = 0;
        CpuState.Flags |= CPU_FRAME_DONE;
        CpuState.VCounter = 0;
        PPU.CountersLatched = 0;
        PPU.SpriteOverflowStatus = 0;
        mirror[0x213F] ^= 0x80;  // interlace field
        StartHdmaFrame();
    }

    const uint32 line = CpuState.VCounter;
    if (PPU.VTimerEnabled && !PPU.HTimerEnabled && line == PPU.VIrqLine)
        SetIrqSource(IRQ_SOURCE_VTIMER);

    const uint32 height = PPU.ScreenHeight;
    if (line == height + 1)
        StartVBlank();
    if (line == height + 3)
        UpdateJoypads();
    if (line == 1) {
        CpuState.Flags &= ~(uint32)CPU_NMI_PENDING;
        mirror[0x4210] = 0;
        BeginFrameRender();
    }
    if (line > 0 && line < height + 1)
        LatchLineRegisters(line - 1);

    StepSoundTimersForLine(line);
}

void ProcessLineEvent()
{
    CpuState.WaitCounter++;
    const uint8 kind = CpuState.NextEventKind;
    switch (kind) {
    case EVENT_HBLANK_START:
        if (PPU.HdmaActive && CpuState.VCounter <= PPU.ScreenHeight)
            PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
        break;
    case EVENT_HTIMER_BEFORE:
    case EVENT_HTIMER_AFTER:
        if (PPU.HTimerEnabled && HTimerMayFireOnThisLine())
            SetIrqSource(IRQ_SOURCE_HTIMER);
        break;
    default:
        EndOfLine();
        break;
    }

    uint8 next;
    int32 position;
    if (kind == EVENT_HBLANK_START || kind == EVENT_HTIMER_AFTER) {
        next = EVENT_HBLANK_END;
        position = Settings.CyclesPerLine;
    } else {
        next = EVENT_HBLANK_START;
        position = Settings.HBlankStart;
    }
    if (PPU.HTimerEnabled) {
        const int32 h = (int16)PPU.HTimerCycle;
        if (h > CpuState.NextEvent && h < position && HTimerMayFireOnThisLine()) {
            next = h < Settings.HBlankStart ? EVENT_HTIMER_BEFORE : EVENT_HTIMER_AFTER;
            position = h;
        }
    }
    CpuState.NextEventKind = next;
    CpuState.NextEvent = position;
}

// WAI leaves the fetch pointer on its opcode; the release moves past it.
static TAMRIKOV_INLINE void ReleaseWai()
{
    if (CpuState.WaitingForInterrupt) {
        CpuState.WaitingForInterrupt = 0;
        CpuState.PcPtr++;
    }
}

// The pending-flag step of the loop; true when the frame is done.
static bool ServicePendingFlags()
{
    if (CpuState.Flags & CPU_NMI_PENDING) {
        // A trigger point of 0 counts as 1: the NMI enters at this boundary.
        if (CpuState.NmiDelay <= 1) {
            CpuState.NmiDelay = 0;
            CpuState.Flags &= ~(uint32)CPU_NMI_PENDING;
            ReleaseWai();
            CpuEnterNmi();
        } else {
            CpuState.NmiDelay--;
        }
    }
    if (CpuState.Flags & CPU_IRQ_PENDING) {
        if (CpuState.IrqDelay == 0) {
            ReleaseWai();
            if (CpuState.IrqSources == 0)
                CpuState.Flags &= ~(uint32)CPU_IRQ_PENDING;
            else if (!(Registers.P & CPU_FLAG_IRQ))
                CpuEnterIrq();
        } else {
            CpuState.IrqDelay--;
            // With I set the IRQ waits; it is taken one instruction after CLI.
            if (CpuState.IrqDelay == 0 && (Registers.P & CPU_FLAG_IRQ))
                CpuState.IrqDelay = 1;
        }
    }
    return (CpuState.Flags & CPU_FRAME_DONE) != 0;
}

void RunFrame()
{
    for (;;) {
        if (SoundCpuState.Executing)
            RunSoundCpuTo(CpuState.Cycles);

        if (TAMRIKOV_UNLIKELY(CpuState.Flags) && ServicePendingFlags())
            break;

        CpuExecuteOne();

        if (TAMRIKOV_UNLIKELY(SA1State.SA1Executing))
            SA1RunSlice();

        if (CpuState.Cycles >= CpuState.NextEvent)
            ProcessLineEvent();
    }

    PackFlags();
    // PcBase may be biased before its buffer; keep the difference defined.
    Registers.PC = (uint16)((uintptr_t)CpuState.PcPtr - (uintptr_t)CpuState.PcBase);
    PackSoundCpuRegisters();

    CpuState.Flags &= ~(uint32)CPU_FRAME_DONE;
    // A broadcast title's restart asked for during the frame runs between frames.
    if (TAMRIKOV_UNLIKELY(BSXSession.RestartPending))
        BSXFrameBoundary();
    SyncSpeed();

    if (CpuState.BrkSeen && Settings.SuperFXPresent && !CpuState.TriedInterleavedMode2) {
        CpuState.TriedInterleavedMode2 = 1;
        CpuState.BrkSeen = 0;
        Memory.RetryDeinterleaved();
    }
}
