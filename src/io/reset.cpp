// Power-on and soft reset of the console: every chip the cartridge has, in
// one fixed order, and the main processor's own reset state.
#include "cpuexec.h"

#include "apu.h"
#include "cheats.h"
#include "bsx.h"
#include "c4.h"
#include "dspchip.h"
#include "obc1.h"
#include "sa1.h"
#include "sdd1.h"
#include "seta.h"
#include "spc7110.h"
#include "srtc.h"
#include "dma.h"
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"
#include "superfx.h"

#include <cstring>

uint32 SuperFXLineBudget;
uint8 SuperFXRanThisLine;

void ResetCpu()
{
    // The vector read is costed by the bus; the cost is not part of the
    // reset state, so Cycles is set afterwards.
    Registers.PB = 0;
    Registers.PC = BusReadWord(0x00FFFC);
    Registers.D = 0;
    Registers.DB = 0;
    Registers.S = 0x01FF;
    Registers.X &= 0x00FF;
    Registers.Y &= 0x00FF;
    Interp.PbShifted = 0;
    Interp.DbShifted = 0;
    Registers.P = 0x134;

    CpuState.Flags &= ~(uint32)(CPU_NMI_PENDING | CPU_IRQ_PENDING | CPU_FRAME_DONE);
    CpuState.BranchSkip = 0;
    CpuState.NmiActive = 0;
    CpuState.IrqSources = 0;
    CpuState.WaitingForInterrupt = 0;
    CpuState.InDma = 0;
    CpuState.NextEventKind = EVENT_HBLANK_START;
    CpuState.PcPtr = nullptr;
    CpuState.PcBase = nullptr;
    CpuState.OpcodeStart = nullptr;
    CpuState.WaitAddress = nullptr;

    CpuState.WaitCounter = 0;
    CpuState.Cycles = 0;
    CpuState.NextEvent = Settings.HBlankStart;
    CpuState.VCounter = 0;
    CpuState.FastRomCycles = 8;
    CpuState.AutoSaveCountdown = 0;
    CpuState.SaveRamModified = 0;
    CpuState.BrkSeen = 0;
    CpuState.NmiDelay = 0;
    CpuState.IrqDelay = 0;

    CpuSetPC(Registers.PC);

    Interp.OpTable = &CpuOpTableM8X8;
    Interp.CpuExecuting = 1;
    UnpackFlags();
}

void ResetSuperFX()
{
    FxInit.Flags = 0;
    const double lines = Settings.IsPal ? (double)CpuState.LinesPerFramePal : (double)CpuState.LinesPerFrameNtsc;
    const double frames = (double)Memory.RomFramesPerSecond;
    // A record that was never identified has no rate or line count; a zero
    // budget leaves the portable core idle instead of dividing by zero.
    const double budget = (lines > 0 && frames > 0) ? 4378500.0 / (frames * lines) : 0.0;
    SuperFXLineBudget = (uint32)budget;
    SuperFXRanThisLine = 0;
    fx_reset(&FxInit);
}

static void ResetMachine(bool keepWorkRam)
{
    if (Settings.SatellitePresent)
        BSXReset();
    if (Settings.SuperFXPresent) {
        if (!SuperFXUsesPortableCore())
            SuperFXInit();
        else
            ResetSuperFX();
    }
    memset(Memory.RegisterMirror, 0, 0x8000);
    memset(Memory.VideoRam, 0, 0x10000);
    // The cached tiles were converted from the old video RAM.
    ClearTileCache();
    if (!keepWorkRam)
        memset(Memory.WorkRam, RAMInitialValue, 0x20000);
    if (Settings.SPC7110Present)
        SPC7110Reset();
    ResetCpu();
    SoftResetPpu();
    // The picture-register reset fills the mirror with page numbers; the
    // SuperFX's registers and cache RAM read 0 after a reset, but its version.
    if (Settings.SuperFXPresent)
        fx_clear_registers(Memory.RegisterMirror + 0x3000);
    SRTCReset();
    if (Settings.SDD1Present)
        SDD1Reset();
    ResetDma();
    ResetSoundUnit();
    DSPReset();
    SA1InitRegisters();
    if (Settings.C4Present)
        C4ClearRam();
    InitCheatData();
    if (Settings.OBC1Present)
        OBC1Reset();
    // The Seta chips only clear their own state, so nothing of one
    // cartridge's chip survives into the next.
    SetaReset();
}

void ResetConsole() { ResetMachine(false); }

void SoftResetConsole() { ResetMachine(true); }
