// Frame loop, line events, CPU I/O registers, controller ports and the
// console reset, on the real core with cartridges of our own.
#include "headless.h"
#include "frame_harness.h"
#include "gui.h"
#include "keep_globals.h"

#include <fstream>
#include <random>
#include <vector>

#include "apu.h"
#include "dma.h"
#include "gamefix.h"
#include "gfx.h"

namespace {

// Each test starts with the demo cartridge open and runs on the core's global state, so a change
// made by one test would reach the next. TearDown puts back the settings, the fix word, the pads
// and the pointer. It does not cover PPU, CpuState or the register mirror, so tests that change
// those reset them by hand where it matters.
class FrameCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
        // Both copies are taken after the cartridge is open, so TearDown returns to the settings
        // as they stand with the demo loaded.
        SavedFixWord = GameFixWord;
        SavedSettings = Settings;
    }
    void TearDown() override
    {
        GameFixWord = SavedFixWord;
        Settings = SavedSettings;
        for (uint32 &pad : PadStates)
            pad = 0;
        PadStates[0] = PadStates[1] = PAD_CONNECTED;
        HeadlessPointer = {128, 112, 0};
    }
    // Returning a reference lets a test preset or inspect a register byte directly, without the
    // side effects of WriteCpuRegister and ReadCpuRegister.
    static uint8 &Mirror(uint32 address) { return Memory.RegisterMirror[address]; }
    uint32 SavedFixWord = 0;
    SettingsRecord SavedSettings{};
};

// ---------------------------------------------------------------------------
// Order of events within a frame
// ---------------------------------------------------------------------------

TEST_F(FrameCore, EventsLandOnTheirLines)
{
    PadStates[0] = PAD_CONNECTED | PAD_B;
    ASSERT_TRUE(OpenCartridge(OwnCartridge("frame_events")));
    RunFrames(30);
    // This word is the cartridge's completion mark. The check is fatal because the records read
    // below mean nothing until the program has finished.
    ASSERT_EQ(WorkRamWord(0x1014), 1) << "the event cartridge did not finish";
    const uint32 height = PPU.ScreenHeight;
    EXPECT_EQ(WorkRamWord(0x1000), height + 1) << "NMI line";
    EXPECT_EQ(WorkRamWord(0x1004), height + 3) << "automatic pad read line";
    EXPECT_EQ(WorkRamWord(0x1006), 100) << "V-timer line";
    EXPECT_EQ(WorkRamWord(0x100A), 50) << "H+V timer line";
    // The handler latches the counters the same number of dots after each
    // IRQ: the V-timer fires at the line start, the others at their dot.
    const int entry = WorkRamWord(0x1008);
    // The V-timer's dot serves as the handler's latency. If it were 20, the H+V timer set for dot
    // 200 would have to read 220 and the H-timer set for dot 100 would have to read 120.
    EXPECT_LT(entry, 100) << "V-timer dot";
    EXPECT_EQ(WorkRamWord(0x100C) - 200, entry) << "H+V timer dot";
    EXPECT_EQ(WorkRamWord(0x1010) - 100, entry) << "H-timer dot";
}

// Runs the line events of `lines` lines from the start of line `line` and
// returns the kinds handled.
std::vector<int> EventKinds(uint32 line, int lines)
{
    CpuState.VCounter = line;
    CpuState.Cycles = 0;
    // The plan starts with H-blank as the next event. UpdateHTimerPosition then puts the H-timer
    // ahead of it if the timer is due earlier, so it has to run after these fields are set.
    CpuState.NextEventKind = EVENT_HBLANK_START;
    CpuState.NextEvent = Settings.HBlankStart;
    UpdateHTimerPosition();
    std::vector<int> kinds;
    const uint32 last = line + lines;
    // The limit of 40 ends the loop if the line counter ever stops advancing; the longest expected
    // list has 7 entries.
    while (CpuState.VCounter < last && kinds.size() < 40) {
        // The kind is recorded before ProcessLineEvent, which replaces it with the next planned
        // event. Moving Cycles straight to the event time means no CPU instructions run in
        // between.
        kinds.push_back(CpuState.NextEventKind);
        CpuState.Cycles = CpuState.NextEvent;
        ProcessLineEvent();
    }
    return kinds;
}

// In the expected lists 0 is the start of H-blank, 1 the line end, 2 an H-timer ahead of H-blank
// and 3 an H-timer after it. Dot 100 is cycle 400, well before H-blank; dot 300 is near cycle
// 1200, after H-blank has begun.
TEST_F(FrameCore, HTimerIsPlannedBeforeOrAfterHBlank)
{
    struct Case {
        const char *Name;
        uint8 VTimer;
        uint16 Dot;
        std::vector<int> Kinds;
    };
    const Case cases[] = {
        {"dot 100: H-timer, H-blank, line end", 0, 100, {2, 0, 1, 2, 0, 1}},
        {"dot 300: H-blank, H-timer, line end", 0, 300, {0, 3, 1, 0, 3, 1}},
        {"with the V-timer only line 11 has the H-timer", 1, 100, {0, 1, 2, 0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        PPU.HTimerEnabled = 1;
        PPU.VTimerEnabled = c.VTimer;
        PPU.VIrqLine = 11;
        PPU.HIrqPosition = c.Dot;
        const uint32 lines = c.VTimer ? 3 : 2;
        EXPECT_EQ(EventKinds(10, (int)lines), c.Kinds) << c.Name;
    }
    // The timers live in PPU, which TearDown does not restore.
    PPU.HTimerEnabled = PPU.VTimerEnabled = 0;
}

TEST_F(FrameCore, FrameHasItsRegionsLineEnds)
{
    const struct {
        uint8 Pal;
        int LineEnds;
    } cases[] = {{0, 262}, {1, 312}};
    for (const auto &c : cases) {
        Settings.IsPal = c.Pal;
        // RunFrame has to stop on a frame boundary for the count to be right, as the loop below
        // then steps one whole frame from event to event without running the CPU.
        RunFrame();
        int lineEnds = 0;
        // The limit of 400 lies above the 312 lines of PAL, so a frame that never reports its end
        // fails the count instead of hanging.
        while (!(CpuState.Flags & CPU_FRAME_DONE) && lineEnds < 400) {
            CpuState.Cycles = CpuState.NextEvent;
            if (CpuState.NextEventKind == EVENT_HBLANK_END)
                lineEnds++;
            ProcessLineEvent();
        }
        EXPECT_EQ(lineEnds, c.LineEnds) << (c.Pal ? "PAL" : "NTSC");
        EXPECT_EQ(CpuState.VCounter, 0u);
        // The loop takes the place of RunFrame here, so it also clears the end mark; otherwise the
        // NTSC frame's mark could carry over into the PAL case.
        CpuState.Flags &= ~(uint32)CPU_FRAME_DONE;
    }
}

// TriedInterleavedMode2 acts as a latch. While it is 0, a BRK makes RunFrame retry, set the latch
// and clear BrkSeen; once it is 1, BrkSeen is left standing.
TEST_F(FrameCore, BrkOnSuperFXCartridgeRetriesOnce)
{
    Settings.SuperFXPresent = 1;
    CpuState.TriedInterleavedMode2 = 0;
    CpuState.BrkSeen = 1;
    RunFrame();
    EXPECT_EQ(CpuState.TriedInterleavedMode2, 1);
    EXPECT_EQ(CpuState.BrkSeen, 0);

    // The condition is set up again in full, so that only the latch can explain the different
    // result of the second frame.
    Settings.SuperFXPresent = 1;
    CpuState.BrkSeen = 1;
    RunFrame();
    EXPECT_EQ(CpuState.BrkSeen, 1) << "no second retry for the same image";
    Settings.SuperFXPresent = 0;
}

// Code for the interrupt tests: a looping run of INX at $00:1000 (work RAM)
// with one opcode replaced, to be run from the start of line 100 (mid-frame:
// line 1 would drop a pending NMI before WAI's skips reach it).
void PrepareInxLoop(uint32 offset, uint8 opcode)
{
    // INX is one byte long, so the return address minus $1000 tells how many instructions ran
    // before the interrupt, as long as the loop has not wrapped.
    uint8 *code = Memory.WorkRam + 0x1000;
    memset(code, 0xE8, 32);           // INX
    code[offset] = opcode;
    code[32] = 0x80;                  // BRA back to the start
    // The offset counts from the instruction after the branch: BRA is at $1020, the next address
    // is $1022, and $1022 - 34 is $1000.
    code[33] = (uint8)-34;
    // The NMI handler uses $10 for its return address and $12 for its count; the IRQ handler uses
    // $14 and $16. The counts must start at 0 for a test to see exactly one entry.
    memset(Memory.WorkRam + 0x10, 0, 8);  // the handlers' records
    // The bank is zeroed in the register and in the interpreter's own copy, to agree with the bank
    // 0 address passed to CpuSetPC.
    Registers.PB = 0;
    Interp.PbShifted = 0;
    CpuSetPC(0x001000);
    CpuState.VCounter = 100;
    CpuState.Cycles = 0;
    // The line position was just rewritten, so the next event must be planned afresh; the old plan
    // belonged to another point in the line.
    CpuState.NextEventKind = EVENT_HBLANK_START;
    CpuState.NextEvent = Settings.HBlankStart;
}

// Where the NMI enters: the handler of frame_nmi records its return address.
uint16 NmiReturnAddress(int32 triggerPoint, uint8 firstOpcode)
{
    PrepareInxLoop(0, firstOpcode);
    CpuState.NMITriggerPoint = triggerPoint;
    // The pending flag and its countdown are set by hand, which raises the NMI at a known
    // instruction instead of at the V-blank line.
    CpuState.Flags |= CPU_NMI_PENDING;
    CpuState.NmiDelay = (uint32)triggerPoint;
    RunFrame();
    // A count of 1 also shows that no second NMI replaced the recorded return address.
    EXPECT_EQ(Memory.WorkRam[0x12], 1) << "one NMI";
    return WorkRamWord(0x10);
}

// With trigger 4 the INX at $1000, $1001 and $1002 run and the NMI returns to $1003. A WAI at
// $1000 cuts the same wait short: the return address is $1001, just past the opcode, although the
// trigger is still 4.
TEST_F(FrameCore, NmiEntersAfterItsTriggerPoint)
{
    const struct {
        const char *Name;
        int32 Trigger;
        uint8 First;
        uint16 Return;
    } cases[] = {
        {"trigger 4: three instructions run first", 4, 0xE8, 0x1003},
        {"trigger 1: at the next boundary", 1, 0xE8, 0x1000},
        {"trigger 0 counts as 1", 0, 0xE8, 0x1000},
        {"WAI is released past its opcode", 4, 0xCB, 0x1001},
    };
    for (const auto &c : cases) {
        // Reopening the cartridge for each case keeps the registers and interrupt state of the
        // previous run out of the next.
        ASSERT_TRUE(OpenCartridge(OwnCartridge("frame_nmi")));
        EXPECT_EQ(NmiReturnAddress(c.Trigger, c.First), c.Return) << c.Name;
    }
    CpuState.NMITriggerPoint = 4;
}

// An IRQ raised while I is set waits for CLI and enters one instruction later.
TEST_F(FrameCore, IrqWaitsForCli)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("frame_nmi")));
    PrepareInxLoop(4, 0x58);  // CLI at $1004
    ASSERT_TRUE(Registers.P & CPU_FLAG_IRQ);
    CpuState.DisableIRQCycleCount = 0;
    SetIrqSource(IRQ_SOURCE_VTIMER);
    RunFrame();
    EXPECT_EQ(Memory.WorkRam[0x16], 1) << "one IRQ";
    EXPECT_EQ(WorkRamWord(0x14), 0x1006) << "CLI at $1004, one more instruction, then the IRQ";
}

// SetIrqSource normally starts a delay of 3. The delay is 0 when the CPU sits in WAI or when
// DisableIRQCycleCount is set, and the WAI case also moves the fetch pointer on by one.
TEST_F(FrameCore, IrqDelayCountsInstructionsAndWaiReleasesAtOnce)
{
    CpuState.DisableIRQCycleCount = 0;
    CpuState.WaitingForInterrupt = 0;
    SetIrqSource(IRQ_SOURCE_VTIMER);
    EXPECT_EQ(CpuState.IrqDelay, 3u);
    EXPECT_TRUE(CpuState.Flags & CPU_IRQ_PENDING);
    ClearIrqSource(IRQ_SOURCE_VTIMER);
    EXPECT_FALSE(CpuState.Flags & CPU_IRQ_PENDING);

    // SetIrqSource moves the pointer itself when it releases WAI, so the old value is kept for the
    // comparison and put back afterwards.
    uint8 *pc = CpuState.PcPtr;
    CpuState.WaitingForInterrupt = 1;
    SetIrqSource(IRQ_SOURCE_HTIMER);
    EXPECT_EQ(CpuState.IrqDelay, 0u);
    EXPECT_EQ(CpuState.WaitingForInterrupt, 0);
    EXPECT_EQ(CpuState.PcPtr, pc + 1) << "the fetch pointer steps past WAI";
    ClearIrqSource(IRQ_SOURCE_HTIMER);
    CpuState.PcPtr = pc;

    // No WAI is active any more, so the delay of 0 here comes from DisableIRQCycleCount alone.
    CpuState.DisableIRQCycleCount = 1;
    SetIrqSource(IRQ_SOURCE_HTIMER);
    EXPECT_EQ(CpuState.IrqDelay, 0u);
    ClearIrqSource(IRQ_SOURCE_HTIMER);
    CpuState.DisableIRQCycleCount = 0;
}

// ---------------------------------------------------------------------------
// CPU I/O registers
// ---------------------------------------------------------------------------

TEST_F(FrameCore, MultiplierAndDivider)
{
    // The write to $4203 starts the multiplication, so the first factor must already be in $4202.
    // 0x12 * 0x34 gives 0x3A8.
    WriteCpuRegister(0x12, 0x4202);
    WriteCpuRegister(0x34, 0x4203);
    EXPECT_EQ(ReadLe16(&Mirror(0x4216)), 0x12 * 0x34);

    struct Case {
        uint16 Dividend;
        uint8 Divisor;
        uint16 Quotient, Remainder;
    };
    // Division by zero is defined: the quotient is 0xFFFF and the remainder is the dividend. The
    // other cases are 0x1234 / 0x10 = 0x123 remainder 4, and 0xFFFF / 0xFF = 0x101 with nothing
    // left over.
    const Case cases[] = {{0x1234, 0, 0xFFFF, 0x1234}, {0x1234, 0x10, 0x123, 4}, {0xFFFF, 0xFF, 0x101, 0}};
    for (const Case &c : cases) {
        WriteCpuRegister((uint8)c.Dividend, 0x4204);
        WriteCpuRegister((uint8)(c.Dividend >> 8), 0x4205);
        // Writing the divisor starts the division, so both halves of the dividend have to be
        // written first.
        WriteCpuRegister(c.Divisor, 0x4206);
        EXPECT_EQ(ReadCpuRegister(0x4214) | (ReadCpuRegister(0x4215) << 8), c.Quotient) << c.Dividend << "/" << +c.Divisor;
        EXPECT_EQ(ReadCpuRegister(0x4216) | (ReadCpuRegister(0x4217) << 8), c.Remainder) << c.Dividend << "/" << +c.Divisor;
    }
}

// The read itself acknowledges the NMI: the first read still returns bit 7 and clears it, so the
// second finds it gone.
TEST_F(FrameCore, NmiFlagClearsOnRead)
{
    Mirror(0x4210) = 0x80;
    EXPECT_TRUE(ReadCpuRegister(0x4210) & 0x80);
    EXPECT_FALSE(ReadCpuRegister(0x4210) & 0x80);
}

TEST_F(FrameCore, StatusFlagsFollowTheBeam)
{
    const uint32 h = PPU.ScreenHeight;
    const struct {
        uint32 Line;
        int32 Cycle;
        uint32 Fix;
        uint8 Expected;  // bits 7 V-blank, 6 H-blank, 0 auto-read busy
    } cases[] = {
        {10, 0, 0, 0x00},
        {10, 1024, 0, 0x40},
        {h, 0, 0, 0x00},
        {h + 1, 0, 0, 0x81},
        {h + 3, 1100, 0, 0xC1},
        {h + 4, 0, 0, 0x80},
        {h - 15, 0, FIX_EARLY_VBLANK_FLAG, 0x80},
        {h - 16, 0, FIX_EARLY_VBLANK_FLAG, 0x00},
    };
    for (const auto &c : cases) {
        GameFixWord = c.Fix;
        CpuState.VCounter = c.Line;
        CpuState.Cycles = c.Cycle;
        EXPECT_EQ(ReadCpuRegister(0x4212) & 0xC1, c.Expected) << "line " << c.Line << " cycle " << c.Cycle;
    }
}

// A dot is four cycles, but the later positions come out one cycle lower: dot 100 gives 400, while
// 256 gives 1023 and 342 gives 1367.
TEST_F(FrameCore, HTimerDotBecomesCycle)
{
    const struct {
        uint16 Dot;
        uint16 Cycle;
    } cases[] = {{0, 0}, {100, 400}, {256, 1023}, {342, 1367}};
    WriteCpuRegister(0x10, 0x4200);
    for (const auto &c : cases) {
        // The dot is split over two registers, so the result is checked only after both writes.
        // Dot 342 is 0x156, written as 0x56 and then 0x01.
        WriteCpuRegister((uint8)c.Dot, 0x4207);
        WriteCpuRegister((uint8)(c.Dot >> 8), 0x4208);
        EXPECT_EQ(PPU.HTimerCycle, c.Cycle) << "dot " << c.Dot;
    }
    WriteCpuRegister(0, 0x4200);
    EXPECT_EQ(PPU.HTimerEnabled, 0);
}

TEST_F(FrameCore, HTimerPastTheLineIsNeverPlanned)
{
    WriteCpuRegister(0x10, 0x4200);
    // Cycle 1100 is already past dot 255, near cycle 1020. The position that stands between the
    // two writes with a high byte of 0 therefore cannot be planned either. Dot 511 would lie near
    // cycle 2044, beyond the line end.
    CpuState.Cycles = 1100;
    CpuState.NextEventKind = EVENT_HBLANK_END;
    CpuState.NextEvent = Settings.CyclesPerLine;
    WriteCpuRegister(0xFF, 0x4207);
    WriteCpuRegister(0x01, 0x4208);  // dot 511
    EXPECT_EQ(CpuState.NextEventKind, EVENT_HBLANK_END);
    EXPECT_EQ(CpuState.NextEvent, Settings.CyclesPerLine);
    WriteCpuRegister(0, 0x4200);
}

TEST_F(FrameCore, VIrqLineLimitAndHdmaSwitch)
{
    MaxVIrqLine = 224;
    WriteCpuRegister(0x2C, 0x4209);
    WriteCpuRegister(0x01, 0x420A);
    EXPECT_EQ(PPU.VIrqLine, 224);
    MaxVIrqLine = 0;

    // With HDMA disabled the written channel mask is dropped from the mirror as well as from
    // HdmaActive, so a program reading it back sees 0.
    Settings.DisableHDMA = 1;
    WriteCpuRegister(0xFF, 0x420C);
    EXPECT_EQ(Mirror(0x420C), 0);
    EXPECT_EQ(PPU.HdmaActive, 0);
    Settings.DisableHDMA = 0;
}

TEST_F(FrameCore, HdmaLineCountReadsLiveWhileRunning)
{
    // Bit 7 and the low seven bits are stored apart: 0x85 gives a line count of 5 and clears
    // FirstLineOnly.
    WriteCpuRegister(0x85, 0x431A);
    EXPECT_EQ(DMA[1].LineCount, 5);
    EXPECT_EQ(DMA[1].FirstLineOnly, 0);
    // Bit 1 marks channel 1 as running. The read then returns the current count of 5; with the bit
    // clear it returns the byte as written, 0x85.
    PPU.HdmaActive = 0x02;
    EXPECT_EQ(ReadCpuRegister(0x431A), 5);
    PPU.HdmaActive = 0;
    EXPECT_EQ(ReadCpuRegister(0x431A), 0x85);
}

// Switching NMI on during V-blank, while the NMI flag is still unread, raises one at once, but
// only near the start of V-blank: 10 lines past the height is early enough, 20 only with the fix.
TEST_F(FrameCore, LateNmiWindow)
{
    const uint32 height = PPU.ScreenHeight;
    const struct {
        uint32 Line;
        uint32 Fix;
        bool Raised;
    } cases[] = {{height + 10, 0, true}, {height + 20, 0, false}, {height + 20, FIX_LATE_NMI_WINDOW, true}};
    for (const auto &c : cases) {
        GameFixWord = c.Fix;
        CpuState.VCounter = c.Line;
        CpuState.NmiActive = 0;
        CpuState.Flags &= ~(uint32)CPU_NMI_PENDING;
        // The enable bit starts at 0 and the NMI flag at 1, so that the write below is a real
        // switch from off to on with an NMI outstanding.
        Mirror(0x4200) = 0;
        Mirror(0x4210) = 0x80;
        WriteCpuRegister(0x80, 0x4200);
        EXPECT_EQ((CpuState.Flags & CPU_NMI_PENDING) != 0, c.Raised) << "line " << c.Line << " fix " << c.Fix;
    }
    CpuState.Flags &= ~(uint32)CPU_NMI_PENDING;
    WriteCpuRegister(0, 0x4200);
}

// ---------------------------------------------------------------------------
// Controller ports
// ---------------------------------------------------------------------------

std::vector<int> SerialReads(uint16 port, int count)
{
    // Raising and lowering the strobe rewinds the ports to their first bit. Each read then
    // delivers the next one, and the mask keeps the two data bits of the port.
    WriteCpuRegister(1, 0x4016);
    WriteCpuRegister(0, 0x4016);
    std::vector<int> bits;
    for (int i = 0; i < count; i++)
        bits.push_back(ReadCpuRegister(port) & 3);
    return bits;
}

TEST_F(FrameCore, JoypadSerialSequence)
{
    ControllerState.Type = CONTROLLER_JOYPADS;
    // The pad words are written past UpdateJoypads, so this test depends on the serial reads
    // alone.
    ControllerState.PadState[0] = PAD_CONNECTED | PAD_B | PAD_RIGHT;
    ControllerState.PadState[1] = PAD_CONNECTED | PAD_A;
    // Bits 0 to 15 are the buttons, bit 16 reports the connection, and the position wraps after 32
    // reads. The 33rd read shows the wrap by returning B again.
    std::vector<int> expected(33, 0);
    expected[0] = 1;   // B
    expected[7] = 1;   // Right
    expected[16] = 1;  // connected
    expected[32] = 1;  // B again
    EXPECT_EQ(SerialReads(0x4016, 33), expected);
    std::vector<int> second(17, 0);
    second[8] = 1;
    second[16] = 1;
    EXPECT_EQ(SerialReads(0x4017, 17), second);

    Settings.SwapJoypads = 1;
    EXPECT_EQ(SerialReads(0x4016, 17), second) << "swapped: $4016 reads pad 1";
}

// Opposite directions cannot both be reported: Left wins over Right and Up over Down. The swap
// exchanges the two result words, and it shows only after another UpdateJoypads because the words
// are stored at that time.
TEST_F(FrameCore, AutomaticReadCleansDirectionsAndSwaps)
{
    ControllerState.Type = CONTROLLER_JOYPADS;
    Mirror(0x4200) = 0x01;
    PadStates[0] = PAD_CONNECTED | PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN;
    PadStates[1] = PAD_CONNECTED | PAD_START;
    UpdateJoypads();
    EXPECT_EQ(ReadLe16(&Mirror(0x4218)), PAD_LEFT | PAD_UP);
    EXPECT_EQ(ReadLe16(&Mirror(0x421A)), PAD_START);
    // The automatic read counts as 16 serial reads, so a manual read without a new strobe goes on
    // from bit 16.
    EXPECT_EQ(PPU.Port1ReadPosition, 16);
    Settings.SwapJoypads = 1;
    UpdateJoypads();
    EXPECT_EQ(ReadLe16(&Mirror(0x4218)), PAD_START);
    EXPECT_EQ(ReadLe16(&Mirror(0x421A)), PAD_LEFT | PAD_UP);
    Mirror(0x4200) = 0;
}

// Each read returns one pad in bit 0 and another in bit 1. With $4201 at 0x80 these are pads 1 and
// 2: B on pad 1 gives 1, then Y on pad 2 gives 2. With 0x00 they are pads 3 and 4, whose B, Y and
// Select bits give 2, 2, 1.
TEST_F(FrameCore, FivePlayerAdapterReadsTwoPadsPerPort)
{
    ControllerState.Type = CONTROLLER_MULTIPLAYER5;
    ControllerState.PadState[1] = PAD_B;
    ControllerState.PadState[2] = PAD_Y;
    ControllerState.PadState[3] = PAD_SELECT;
    ControllerState.PadState[4] = PAD_B | PAD_Y;
    WriteCpuRegister(1, 0x4016);
    EXPECT_EQ(ReadCpuRegister(0x4017) & 3, 2) << "presence bit with the strobe held";
    Mirror(0x4201) = 0x80;
    EXPECT_EQ(SerialReads(0x4017, 3), (std::vector<int>{1, 2, 0}));
    Mirror(0x4201) = 0x00;
    EXPECT_EQ(SerialReads(0x4017, 3), (std::vector<int>{2, 2, 1}));
    Mirror(0x4201) = 0xFF;
}

TEST_F(FrameCore, PadHighBitsFix)
{
    GameFixWord = FIX_PAD_HIGH_BITS;
    ControllerState.Type = CONTROLLER_JOYPADS;
    ControllerState.PadState[0] = PAD_CONNECTED;
    // No button is held, yet the first three bits read 1; without the fix a released button reads
    // 0.
    EXPECT_EQ(SerialReads(0x4016, 3), (std::vector<int>{1, 1, 1}));

    ControllerState.Type = CONTROLLER_MULTIPLAYER5;
    PadStates[2] = PAD_A;
    PadStates[3] = 0;
    UpdateJoypads();
    // UpdateJoypads fills the upper 16 bits of a pad word that is not zero. An all-zero word stays
    // zero, so an absent pad does not appear as present.
    EXPECT_EQ(ControllerState.PadState[2], PAD_A | 0xFFFF0000u);
    EXPECT_EQ(ControllerState.PadState[3], 0u);
}

TEST_F(FrameCore, MouseSpreadsALargeMove)
{
    Settings.MouseAllowed = 1;
    ControllerState.Type = CONTROLLER_MOUSE_PORT1;
    ControllerState.MouseX[0] = 128;
    ControllerState.MouseY[0] = 112;
    HeadlessPointer = {128 + 200, 112 - 5, 1};
    // A report carries at most 63 units per axis, so a move of 200 is spread over four updates: 63
    // + 63 + 63 + 11. The mouse position advances by the amount reported, which leaves the
    // remainder for the next update.
    const uint32 steps[] = {63, 63, 63, 11};
    for (uint32 dx : steps) {
        UpdateJoypads();
        const uint32 report = ControllerState.PadState[0];
        EXPECT_EQ((report >> 16) & 0xFF, dx);
        EXPECT_EQ(report & 0xFF, 0x41u) << "left button and the mouse signature";
        HeadlessPointer.Y = ControllerState.MouseY[0];
    }
    EXPECT_EQ(ControllerState.MouseX[0], 328);

    // A move of -5 is sent as 0x80 | 5 = 0x85; two's complement would give 0xFB.
    HeadlessPointer = {ControllerState.MouseX[0] - 5, ControllerState.MouseY[0], 0};
    UpdateJoypads();
    EXPECT_EQ((ControllerState.PadState[0] >> 16) & 0xFF, 0x85u) << "sign and magnitude";

    // Strobed reads on the mouse's port step its speed.
    PPU.MouseSpeed[0] = 0;
    // The strobe stays high during these reads, so each one steps the speed: 0 to 1, 1 to 2, then
    // back to 0.
    WriteCpuRegister(1, 0x4016);
    ReadCpuRegister(0x4016);
    ReadCpuRegister(0x4016);
    EXPECT_EQ(PPU.MouseSpeed[0], 2);
    ReadCpuRegister(0x4016);
    EXPECT_EQ(PPU.MouseSpeed[0], 0);
    WriteCpuRegister(0, 0x4016);
}

TEST_F(FrameCore, SuperScopeLatchesItsPosition)
{
    Settings.SuperScopeAllowed = 1;
    ControllerState.Type = CONTROLLER_SUPERSCOPE;
    Mirror(0x4201) = 0x80;
    // The pointer is read over a picture drawn at its own size in the corner.
    KeepGlobals kept{Keep(OutputRect)};
    // A rectangle of the console's own size makes one pointer unit equal one dot, so the expected
    // counters follow directly from the pointer.
    OutputRect = RECT{0, 0, 256, PPU.ScreenHeight};
    HeadlessPointer = {100, 50, 1};
    UpdateJoypads();
    // The horizontal counter is the pointer's x plus 40 and the vertical one its y plus 1, so
    // (100, 50) becomes 140 and 51.
    EXPECT_EQ(PPU.LatchedHCounter, 140);
    EXPECT_EQ(PPU.LatchedVCounter, 51);
    EXPECT_EQ(ControllerState.PadState[1], 0xFFu | 0x8000u);
    HeadlessPointer = {400, 400, 2};
    UpdateJoypads();
    EXPECT_EQ(PPU.LatchedHCounter, 295) << "x clamps to 256, then to 295 after the offset";
    EXPECT_EQ(PPU.LatchedVCounter, PPU.ScreenHeight) << "y clamps to the last line";
    EXPECT_EQ(ControllerState.PadState[1], 0xFFu | 0x4000u);
}

TEST_F(FrameCore, JustifierReportAndPosition)
{
    Settings.JustifierAllowed = 1;
    ControllerState.Type = CONTROLLER_JUSTIFIER;
    KeepGlobals kept{Keep(OutputRect)};
    OutputRect = RECT{0, 0, 256, PPU.ScreenHeight};
    HeadlessPointer = {60, 70, 0};
    UpdateJoypads();
    // Unlike the Super Scope, this device adds no horizontal offset: x stays 60, while y still
    // gains 1.
    EXPECT_EQ(PPU.LatchedHCounter, 60);
    EXPECT_EQ(PPU.LatchedVCounter, 71);
    EXPECT_EQ(Mirror(0x421A), 0x0E);
    EXPECT_EQ(SerialReads(0x4017, 8), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));

    HeadlessPointer.Buttons = 2;  // right button: pointing off screen
    // The latch is set first, so that finding 0 afterwards proves UpdateJoypads cleared it for an
    // off-screen shot.
    PPU.CountersLatched = 1;
    UpdateJoypads();
    EXPECT_EQ(PPU.CountersLatched, 0);
    EXPECT_TRUE(JustifierReport & 0x100) << "trigger";
}

// A device that is not allowed is passed over in favour of a later allowed one: settings 2 and 3
// both end at 4. Nothing allowed follows 5, so it falls back to 1, as do 6 and 9.
// NextControllerType skips in the same way and wraps around to the joypads.
TEST_F(FrameCore, DeviceChoiceFollowsAllowedDevices)
{
    Settings.MultiPlayer5Allowed = 0;
    Settings.MouseAllowed = 0;
    Settings.SuperScopeAllowed = 1;
    Settings.JustifierAllowed = 0;
    const struct {
        uint32 Setting;
        int32 Device;
    } cases[] = {{0, 1}, {1, 1}, {2, 4}, {3, 4}, {4, 4}, {5, 1}, {6, 1}, {9, 1}};
    for (const auto &c : cases) {
        Settings.DefaultPlugedInputDevice = c.Setting;
        EXPECT_EQ(ChooseControllerAtReset(), c.Device) << "setting " << c.Setting;
    }
    ControllerState.Type = CONTROLLER_JOYPADS;
    NextControllerType();
    EXPECT_EQ(ControllerState.Type, CONTROLLER_SUPERSCOPE);
    NextControllerType();
    EXPECT_EQ(ControllerState.Type, CONTROLLER_JOYPADS);
}

TEST_F(FrameCore, DemoStartsItsTone)
{
    RunFrames(30);
    // The check is fatal because the next line reads through this pointer.
    ASSERT_NE(SoundCpuState.Ram, nullptr);
    EXPECT_EQ(SoundCpuState.Ram[0x0200], 0x8F) << "the tone program reached sound RAM";
    EXPECT_EQ(SoundUnitState.DspRegisters[DSP_PITCHL], 0x85);
    EXPECT_EQ(SoundUnitState.DspRegisters[DSP_PITCHH], 0x03);
    EXPECT_TRUE(SoundUnitState.KeyedVoices & 1) << "voice 0 keyed on";
}

// Random bytes that happen to pass as an image run like any program: the
// frame loop must come back every frame whatever the code does.
TEST_F(FrameCore, RandomImagesRunWithoutFaults)
{
    const std::string path = testfolder::File("random_image.sfc");
    for (uint32 seed = 1; seed <= 6; seed++) {
        // The generator gives the same sequence for a seed on every platform, so the seed in a
        // failure message is enough to rebuild the image.
        std::mt19937 random(seed);
        // Odd seeds give 128 KiB images and even seeds 256 KiB.
        std::vector<char> image((seed & 1) ? 0x20000 : 0x40000);
        for (char &b : image)
            b = (char)(random() & 0xFF);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader opens it.
        std::ofstream(path, std::ios::binary).write(image.data(), (std::streamsize)image.size());
        char reason[CORE_MESSAGE_TEXT_SIZE] = "";
        // Being refused is an acceptable result for random bytes; only images that load go on to
        // run.
        if (!LoadCartridgeFile(path.c_str(), reason, sizeof reason))
            continue;
        RunFrames(20);
        EXPECT_LT(CpuState.VCounter, LinesPerFrame()) << "seed " << seed;
    }
    std::remove(path.c_str());
}

// The extension is looked for only after the last slash, so the dot in the folder name of
// /a.b/game is left alone. A save folder replaces the ROM's directory and keeps its base name.
TEST_F(FrameCore, FileNamesFollowTheRom)
{
    // The name is copied into a string because the loop overwrites the buffer itself.
    const std::string saved = Memory.RomFileName;
    const struct {
        const char *Rom, *Folder, *Name;
    } cases[] = {
        {"/a/b/game.sfc", "", "/a/b/game.srm"},
        {"/a/b/game.sfc", "/saves", "/saves/game.srm"},
        {"/a.b/game", "", "/a.b/game.srm"},
        {"game.smc", "", "game.srm"},
        {"/a.b/game", "/saves", "/saves/game.srm"},
    };
    for (const auto &c : cases) {
        snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "%s", c.Rom);
        snprintf(SaveFolder, sizeof SaveFolder, "%s", c.Folder);
        EXPECT_STREQ(BuildFileName(".srm"), c.Name) << c.Rom << " in " << c.Folder;
    }
    SaveFolder[0] = 0;
    snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "%s", saved.c_str());
}

// ---------------------------------------------------------------------------
// Console reset
// ---------------------------------------------------------------------------

TEST_F(FrameCore, ResetsKeepOrRefillWorkRam)
{
    RunFrames(3);
    // These marks tell the resets apart: a soft reset keeps work RAM and clears video RAM, while
    // ResetConsole refills work RAM as well.
    Memory.WorkRam[0x1234] = 0x99;
    Memory.VideoRam[0x100] = 0x77;
    Registers.A = 0xBEEF;
    Registers.X = 0x1234;
    Registers.Y = 0x5678;
    SoftResetConsole();
    EXPECT_EQ(Memory.WorkRam[0x1234], 0x99);
    EXPECT_EQ(Memory.VideoRam[0x100], 0);
    EXPECT_EQ(Registers.A, 0xBEEF);
    // The index registers are 8 bits wide after a reset and lose their high bytes, so 0x1234
    // becomes 0x34. A keeps all 16 bits.
    EXPECT_EQ(Registers.X, 0x0034);
    EXPECT_EQ(Registers.Y, 0x0078);
    EXPECT_EQ(Registers.S, 0x01FF);
    // 0x134 is the emulation bit 0x100 plus 0x20 and 0x10 for 8-bit accumulator and index
    // registers and 0x04 for I.
    EXPECT_EQ(Registers.P, 0x134);
    EXPECT_EQ(Registers.PC, 0x8000);
    EXPECT_EQ(CpuState.VCounter, 0u);
    EXPECT_EQ(CpuState.NextEvent, Settings.HBlankStart);
    EXPECT_EQ(CpuState.NextEventKind, EVENT_HBLANK_START);

    TileCache.Status[0][5] = 1;  // a tile converted before the reset
    ResetConsole();
    EXPECT_EQ(TileCache.Status[0][5], TILE_STALE) << "the tile cache follows the cleared video RAM";
    for (uint32 i = 0; i < 0x20000; i++)
        if (Memory.WorkRam[i] != RAMInitialValue) {
            ADD_FAILURE() << "work RAM " << i << " not refilled";
            // Stopping at the first wrong byte gives one message instead of up to 131072.
            break;
        }
    for (uint32 i = 0; i < 0x10000; i++)
        if (Memory.VideoRam[i] != 0) {
            ADD_FAILURE() << "video RAM " << i << " not cleared";
            break;
        }
}

// The budget is a share of one second's work, so it depends on lines per second: 60 * 262 = 15720
// lines at 278 and 50 * 312 = 15600 at 280 both come to about 4.37 million.
TEST_F(FrameCore, SuperFXLineBudget)
{
    const struct {
        uint8 Pal;
        uint32 Fps, Lines, Budget;
    } cases[] = {{0, 60, 262, 278}, {1, 50, 312, 280}};
    for (const auto &c : cases) {
        Settings.IsPal = c.Pal;
        Memory.RomFramesPerSecond = c.Fps;
        // Both line counts get the same value, so the result does not depend on which of them
        // ResetSuperFX reads for the region.
        CpuState.LinesPerFramePal = CpuState.LinesPerFrameNtsc = c.Lines;
        ResetSuperFX();
        EXPECT_EQ(SuperFXLineBudget, c.Budget);
    }
    // These fields are outside Settings, so TearDown would leave the last case's PAL numbers in
    // place.
    CpuState.LinesPerFramePal = 312;
    CpuState.LinesPerFrameNtsc = 262;
    Memory.RomFramesPerSecond = 60;
}

}  // namespace
