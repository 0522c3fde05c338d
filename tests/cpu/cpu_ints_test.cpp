// Interrupt entries, RTI, CLI, WAI, STP, the branch skip after faked sound
// port reads and the idle-loop skip.
#include "cpu_test_bus.h"

namespace {

// Places a few hand-assembled opcodes on a simulated bus, runs them one dispatch at a time, then
// checks the program counter, stacked bytes, flags and cycle count. Vectors() gives the interrupt
// tests a distinct handler address per vector, so the address reached shows which vector was read.
// The IdleLoop fixture turns on the idle-loop skip, marks the work RAM blocks and sets a distant
// next event, so a skip shows up as a jump in the cycle counter. State carries over between Run()
// calls within a test, so independent cases start with SetUp() or ResetCpuState().
class CpuInts : public CpuTestBus {
protected:
    // Each pair is little-endian: {0x00, 0xA0} makes the handler address $A000. The targets all
    // differ, so reading the wrong vector lands on an address the test does not expect.
    void Vectors()
    {
        Poke(0x00FFEE, {0x00, 0xA0});  // IRQ native
        Poke(0x00FFEA, {0x00, 0xB0});  // NMI native
        Poke(0x00FFE6, {0x00, 0xC0});  // BRK native
        Poke(0x00FFE4, {0x00, 0xD0});  // COP native
        Poke(0x00FFFE, {0x00, 0xE0});  // IRQ/BRK emulation
        Poke(0x00FFFA, {0x00, 0xF0});  // NMI emulation
        Poke(0x00FFF4, {0x00, 0x90});  // COP emulation
    }
};

// BRK occupies two bytes, so the stacked return address is $8002, past the signature byte $EE. The
// native entry pushes four bytes from $01FF down: bank, address high, address low, then P, which
// leaves S at $01FB.
TEST_F(CpuInts, BrkPushesPastSignatureAndRtiReturnsThere)
{
    Vectors();
    SetWidths(false, false, true);
    Registers.P |= CPU_FLAG_DECIMAL;
    Interp.Carry = 1;
    Code(0x058000, {0x00, 0xEE, 0xEA});  // BRK #$EE, NOP
    EXPECT_EQ(Run(), 8 + 8 + 16 + 8 + 12 + 16);
    EXPECT_EQ(Pc24(), 0x00C000u);
    EXPECT_EQ(CpuState.BrkSeen, 1);
    EXPECT_EQ(Registers.S, 0x1FB);
    EXPECT_EQ(Peek(0x0001FF), 0x05);
    EXPECT_EQ(Peek16(0x0001FD), 0x8002);
    const uint8 pushed = Peek(0x0001FC);
    // The pushed P must include the live carry, which was set in Interp.Carry and not in
    // Registers.P. Decimal is still set in the stacked copy and is cleared in the running flags
    // only.
    EXPECT_EQ(pushed, CPU_FLAG_INDEX | CPU_FLAG_DECIMAL | CPU_FLAG_CARRY);
    EXPECT_EQ(OpenBus, pushed);
    EXPECT_FALSE(Registers.P & CPU_FLAG_DECIMAL);
    EXPECT_TRUE(Registers.P & CPU_FLAG_IRQ);
    EXPECT_EQ(Registers.PB, 0);
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM16X8) << "no entry changes the widths";

    Poke(0x00C000, {0x40});  // RTI
    // Clearing the live carry first means that a set carry after RTI can only have come from the
    // stacked P.
    Interp.Carry = 0;
    EXPECT_EQ(Run(), 8 + 12 + 8 + 16 + 8);
    EXPECT_EQ(Pc24(), 0x058002u);
    EXPECT_EQ(Registers.PB, 0x05);
    EXPECT_TRUE(FlagC());
    EXPECT_TRUE(Registers.P & CPU_FLAG_DECIMAL);
    EXPECT_EQ(Registers.S, 0x1FF);
}

// Emulation mode leaves out the bank push, so S drops by three to $01FC. The entry costs 54
// cycles, against 68 for the native BRK above.
TEST_F(CpuInts, EmulationModeEntryAndReturn)
{
    Vectors();
    SetWidths(true, true, true);
    Registers.S = 0x1FF;
    Code(0x008000, {0x02, 0x00});  // COP
    EXPECT_EQ(Run(), 8 + 16 + 8 + 6 + 16);
    EXPECT_EQ(Pc24(), 0x009000u);
    EXPECT_EQ(Registers.S, 0x1FC) << "three bytes, no program bank";
    Poke(0x009000, {0x40});  // RTI
    CpuSetProgramBank(0x00);
    Run();
    EXPECT_EQ(Pc24(), 0x008002u);
    EXPECT_EQ(Registers.S, 0x1FF);
    EXPECT_EQ(Registers.P & 0x130, 0x130);
}

TEST_F(CpuInts, RtiInEmulationKeepsProgramBank)
{
    SetWidths(true, true, true);
    Registers.S = 0x1FC;
    // RTI pulls P = $00 and the address $1234, and then stops. The $77 above them is a decoy that
    // would become the program bank if a fourth byte were pulled.
    Poke(0x0001FD, {0x00, 0x34, 0x12, 0x77});
    Code(0x038000, {0x40});
    Run();
    EXPECT_EQ(Registers.PB, 0x03);
    EXPECT_EQ(Pc24(), 0x031234u);
    EXPECT_EQ(Registers.S, 0x1FF);
}

TEST_F(CpuInts, EntriesUseTheirVectors)
{
    struct Case { const char *name; bool emulation, sa1, sa1Vector, nmi; uint32 target; };
    constexpr Case cases[] = {
        {"native NMI", false, false, false, true, 0x00B000},
        {"native IRQ", false, false, false, false, 0x00A000},
        {"emulation NMI", true, false, false, true, 0x00F000},
        {"emulation IRQ", true, false, false, false, 0x00E000},
        {"native IRQ from the SA-1", false, true, true, false, 0x004321},
        {"emulation IRQ ignores the SA-1", true, true, true, false, 0x00E000},
        {"native IRQ, SA-1 vector off", false, true, false, false, 0x00A000},
        {"native NMI ignores the SA-1", false, true, true, true, 0x00B000},
    };
    Vectors();
    // The two mirror bytes form the SA-1's own IRQ vector, low byte first: $4321. It applies only
    // when the chip is present, bit 6 of $2209 is set, and the entry is a native-mode IRQ.
    Mirror[0x220E] = 0x21;
    Mirror[0x220F] = 0x43;
    for (const Case &c : cases) {
        // ResetCpuState() leaves the bus and these mirror bytes alone, so the vectors written once
        // before the loop serve every case.
        ResetCpuState();
        Settings.SA1Present = c.sa1;
        Mirror[0x2209] = c.sa1Vector ? 0x40 : 0;
        SetWidths(c.emulation, true, true);
        // Starting in bank 1 makes the pushed bank byte differ from bank 0, where the handlers
        // are.
        Jump(0x018000);
        if (c.nmi)
            CpuEnterNmi();
        else
            CpuEnterIrq();
        EXPECT_EQ(Pc24(), c.target) << c.name;
        // Returns to the next instruction; native mode also pushes the bank.
        EXPECT_EQ(Peek16(c.emulation ? 0x0001FE : 0x0001FD), 0x8000) << c.name;
        if (!c.emulation) {
            EXPECT_EQ(Peek(0x0001FF), 0x01) << c.name;
        }
    }
}

TEST_F(CpuInts, CliTakesAVBlankIrqAtOnce)
{
    Vectors();
    SetWidths(false, true, true);
    Registers.P |= CPU_FLAG_IRQ;
    CpuState.NmiActive = 1;
    CpuState.IrqSources = IRQ_SOURCE_VTIMER;
    CpuState.Flags = CPU_IRQ_PENDING;
    Code(0x008000, {0x58, 0xEA});
    Run();
    EXPECT_EQ(Pc24(), 0x00A000u);
    EXPECT_EQ(Peek16(0x0001FD), 0x8001);
    EXPECT_EQ(Peek(0x0001FC) & CPU_FLAG_IRQ, 0) << "pushed with I clear";
    EXPECT_EQ(CpuState.IrqSources, 0);
    // The entry consumes the IRQ source but leaves the pending bit in Flags set.
    EXPECT_EQ(CpuState.Flags, CPU_IRQ_PENDING);

    SetUp();
    Registers.P |= CPU_FLAG_IRQ;
    CpuState.IrqSources = IRQ_SOURCE_VTIMER;
    Code(0x008000, {0x58});
    EXPECT_EQ(Run(), 14);
    EXPECT_EQ(Pc24(), 0x008001u) << "outside V-blank the frame loop takes it";
    EXPECT_FALSE(Registers.P & CPU_FLAG_IRQ);
}

// WAI puts the program counter back on its own opcode, so each dispatch fetches it again: 8 for
// the fetch plus 12 for waiting.
TEST_F(CpuInts, WaiWithoutSkipCostsTwelvePerDispatch)
{
    Code(0x008000, {0xCB, 0xEA});
    EXPECT_EQ(Run(), 8 + 12);
    EXPECT_EQ(Run(), 8 + 12);
    EXPECT_EQ(Pc24(), 0x008000u);
    EXPECT_EQ(CpuState.WaitingForInterrupt, 1);
}

// The fetch moves the clock from 100 to 108, and the skip then sets it to 1024. In the second run
// the fetch alone goes from 1020 to 1028, past the event, so the clock is left there.
TEST_F(CpuInts, WaiWithSkipJumpsToTheNextEvent)
{
    Settings.IdleLoopSkipEnabled = 1;
    CpuState.NextEvent = 1024;
    CpuState.Cycles = 100;
    Code(0x008000, {0xCB});
    Run();
    EXPECT_EQ(CpuState.Cycles, 1024);
    EXPECT_EQ(Pc24(), 0x008000u);
    EXPECT_EQ(Interp.CpuExecuting, 1);
    // Never moves time backwards when the opcode fetch already passed the event.
    CpuState.Cycles = 1020;
    Run();
    EXPECT_EQ(CpuState.Cycles, 1028);
}

TEST_F(CpuInts, StpStaysOnItsOpcode)
{
    Code(0x008000, {0xDB});
    Run(3);
    EXPECT_EQ(Pc24(), 0x008000u);
}

class IdleLoop : public CpuTestBus {
protected:
    void SetUp() override
    {
        CpuTestBus::SetUp();
        Settings.IdleLoopSkipEnabled = 1;
        // Blocks are 4 KB, so $7E0 to $7FF cover banks $7E and $7F, which are work RAM.
        for (uint32 block = 0x7E0; block < 0x800; block++) Memory.BlockIsWorkRam[block] = 1;
        CpuState.NextEvent = 5000;
    }
};

// The polled byte is zero, so BEQ is taken back to $8000 (offset -6 from $8006). One plain pass
// costs 40 + 22 = 62 cycles; a clock of exactly 5000 therefore proves the skip.
TEST_F(IdleLoop, PollingWorkRamIsSkippedToTheNextEvent)
{
    // loop: LDA $7E0010 / BEQ loop
    Code(0x008000, {0xAF, 0x10, 0x00, 0x7E, 0xF0, 0xFA});
    Run(2);
    EXPECT_EQ(CpuState.Cycles, 5000);
    EXPECT_EQ(CpuState.WaitAddress, nullptr);
    EXPECT_EQ(Pc24(), 0x008000u);
}

// INX changes X on each pass, so the loop is not idle. A pass costs 40 + 14 + 22 = 76 cycles, and
// the limit of 200 lies well between that and the event at 5000.
TEST_F(IdleLoop, CountingLoopsAndRomPollsAreNeverSkipped)
{
    // loop: LDA $7E0010 / INX / BNE loop
    Code(0x008000, {0xAF, 0x10, 0x00, 0x7E, 0xE8, 0xD0, 0xF9});
    Run(3);
    EXPECT_EQ(Pc24(), 0x008000u);
    EXPECT_LT(CpuState.Cycles, 200);

    SetUp();
    // loop: LDA $8000 / BEQ loop (ROM)
    Poke(0x008000, {0x00});
    Code(0x009000, {0xAD, 0x00, 0x80, 0xF0, 0xFB});
    Run(2);
    EXPECT_EQ(Pc24(), 0x009000u);
    EXPECT_LT(CpuState.Cycles, 200);
}

TEST_F(IdleLoop, CarryBranchesAndBraNeverSkip)
{
    for (uint8 branch : {0x90, 0x80}) {  // BCC, BRA
        SetUp();
        Code(0x008000, {0xAF, 0x10, 0x00, 0x7E, branch, 0xFA});
        Run(2);
        EXPECT_EQ(Pc24(), 0x008000u);
        EXPECT_LT(CpuState.Cycles, 200) << std::hex << (int)branch;
    }
}

// A nonzero WaitCounter refuses the skip and is run down: 1 becomes 0, and the next pass may skip.
// A pending NMI also refuses it and sets the counter to 1, which holds off one more pass. A count
// of 7 goes straight to 1, not to 6.
TEST_F(IdleLoop, RefusedWhileALineEventIsRecentOrAnInterruptPends)
{
    Code(0x008000, {0xAF, 0x10, 0x00, 0x7E, 0xF0, 0xFA});
    CpuState.WaitCounter = 1;
    Run(2);
    EXPECT_LT(CpuState.Cycles, 200);
    EXPECT_EQ(CpuState.WaitCounter, 0u);
    Run(2);
    EXPECT_EQ(CpuState.Cycles, 5000) << "skipped on the next pass";

    SetUp();
    Code(0x008000, {0xAF, 0x10, 0x00, 0x7E, 0xF0, 0xFA});
    CpuState.Flags = CPU_NMI_PENDING;
    Run(2);
    EXPECT_LT(CpuState.Cycles, 200);
    EXPECT_EQ(CpuState.WaitCounter, 1u);

    SetUp();
    Code(0x008000, {0xAF, 0x10, 0x00, 0x7E, 0xF0, 0xFA});
    CpuState.WaitCounter = 7;
    Run(2);
    EXPECT_EQ(CpuState.WaitCounter, 1u);
}

struct SkipCase {
    const char *name;
    uint8 method;
    uint8 branch;
    // Counted from $8012, the address after the branch: -16 gives $8002 and 4 gives $8016.
    int8 offset;
    bool zero;          // Z flag
    uint16 endPc;       // within bank 0, branch at $8010
    int32 cycles;
};

// With the skip armed, the listed BNE and BEQ cases can end on the opposite path to the one their
// flag selects, at the untaken cost of 16. The BCC and BCS cases behave normally, yet they too use
// up BranchSkip.
TEST_F(CpuInts, BranchSkipAfterAFakedSoundPortRead)
{
    constexpr SkipCase cases[] = {
        {"m1 BNE taken falls through", 1, 0xD0, -16, false, 0x8012, 16},
        {"m1 BEQ untaken goes to target", 1, 0xF0, -16, false, 0x8002, 16},
        {"m1 BCC normal", 1, 0x90, 4, false, 0x8016, 22},
        {"m0 backward BNE completes", 0, 0xD0, -16, false, 0x8012, 16},
        {"m0 forward BNE normal", 0, 0xD0, 4, false, 0x8016, 22},
        {"m2 BNE normal", 2, 0xD0, -16, false, 0x8002, 22},
        {"m3 forward BEQ untaken ends at target", 3, 0xF0, 4, false, 0x8016, 16},
        {"m3 forward BEQ taken", 3, 0xF0, 4, true, 0x8016, 22},
        {"m3 backward BNE completes", 3, 0xD0, -16, false, 0x8012, 16},
        {"m3 BCS normal", 3, 0xB0, 4, false, 0x8012, 16},
    };
    for (const SkipCase &c : cases) {
        SetUp();
        Settings.SoundSkipMethod = c.method;
        CpuState.BranchSkip = 1;
        // Interp.Zero is inverted: it holds 0 when the Z flag is set and nonzero when it is clear.
        Interp.Zero = c.zero ? 0 : 1;
        Interp.Carry = 0;
        Code(0x008010, {c.branch, (uint8)c.offset});
        EXPECT_EQ(Run(), c.cycles) << c.name;
        EXPECT_EQ(CpuCurrentPc(), c.endPc) << c.name;
        EXPECT_EQ(CpuState.BranchSkip, 0) << c.name;
    }
}

} // namespace
