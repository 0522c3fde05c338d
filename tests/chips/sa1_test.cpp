// The SA-1: its processor core (where it departs from the main CPU, the
// idle-loop stop, interrupts, the bounded fetch), its registers and memory
// controller, DMA, type-2 character conversion, the arithmetic unit and the
// bit reader, on an SA-1 memory map built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "chip_fixture.h"
#include "cpu.h"
#include "cpuexec.h"
#include "memmap.h"
#include "sa1.h"
#include "sa1_test_util.h"

namespace {

constexpr uint16 PROGRAM = 0x0200;  // I-RAM offset (and SA-1 address) of test programs
// The test programs carry this address as the literal bytes 00 06 in their STA $0600 instructions,
// so changing the constant alone would make the checks look at the wrong byte.
constexpr uint16 RESULT = 0x0600;   // I-RAM offset where they store results

// The emulated chip lives in globals, so the fixture copies those records before each test and
// puts them back after it. SetUp points the core at its own buffers first, then builds the map,
// then runs the console reset, which leaves the SA-1 held until a test releases it.
class Sa1Test : public ChipFixture {
protected:
    std::vector<uint8> Work;

    void SetUp() override
    {
        ChipFixture::SetUp();
        SavedState = SA1State;
        SavedRegisters = SA1Registers;
        SavedCpu = CpuState;
        SavedOpenBus = OpenBus;
        SavedConversion = SA1CharConversionActive;
        // Work RAM is a buffer of this fixture, zeroed for each test, with FETCH_SLACK extra bytes
        // behind the RAM proper.
        Work.assign(WORK_RAM_SIZE + FETCH_SLACK, 0);
        Memory.WorkRam = Work.data();
        Memory.SaveRamMask = 0x1FFFF;
        Settings.SA1Present = 1;
        Memory.MapSa1();
        // A zero idle address and null wake pointers keep values from an earlier run out of the
        // test; tests of the idle stop set their own after this.
        SA1State.SA1IdleLoopPc = 0;
        SA1State.SA1WakeAddress1 = SA1State.SA1WakeAddress2 = nullptr;
        SA1Registers = {};
        SA1InitRegisters();
        CpuState.IrqSources = 0;
    }

    void TearDown() override
    {
        SA1State = SavedState;
        SA1Registers = SavedRegisters;
        CpuState = SavedCpu;
        OpenBus = SavedOpenBus;
        SA1CharConversionActive = SavedConversion;
        ChipFixture::TearDown();
    }

    // I-RAM occupies Mirror[0x3000] to Mirror[0x37FF], so valid offsets are 0 to 0x7FF. The offset
    // is not checked. The reference lets tests both read and plant bytes without going through the
    // bus.
    uint8 &Iram(uint32 offset) { return Mirror[0x3000 + offset]; }
    // Returns the byte stored in the mirror without running the read handler. Tests call
    // SA1ReadRegister instead where the value composed at read time is what matters.
    uint8 Reg(uint16 address) { return Mirror[address]; }
    // Takes the address first, while SA1WriteRegister takes the value first; swapping them would
    // compile without complaint.
    void Write(uint16 address, uint8 value) { SA1WriteRegister(value, address); }
    // The low byte goes first because several register pairs act when their high byte arrives:
    // $2254 starts the arithmetic and $2236 can start a DMA, and both need the low byte in place
    // by then.
    void WriteWord(uint16 address, uint16 value)
    {
        Write(address, (uint8)value);
        Write((uint16)(address + 1), (uint8)(value >> 8));
    }

    void Load(uint16 offset, std::initializer_list<uint8> code)
    {
        uint16 i = offset;
        for (uint8 b : code) Iram(i++) = b;
    }

    // Starts the SA-1 at pc through its reset vector and $2200.
    void Start(uint16 pc)
    {
        // The vector must be in place before bit 5 of $2200 falls, since that 1-to-0 edge performs
        // the reset. Setting the bit first makes an edge even when the SA-1 is already running, so
        // a test can call this again to restart.
        WriteWord(0x2203, pc);
        Write(0x2200, 0x20);
        Write(0x2200, 0x00);
    }

    // n is an upper limit: the loop ends early once SA1Executing drops to 0. One slice runs three
    // instructions, a figure several tests count on, so 40 slices allow up to 120.
    void Slices(int n)
    {
        for (int i = 0; i < n && SA1State.SA1Executing; i++) SA1RunSlice();
    }

    // The handler at $0300 stores $77 at RESULT, acknowledges the IRQ from
    // the main CPU and returns.
    void InstallIrqHandler()
    {
        WriteWord(0x2207, 0x0300);
        // LDA #$77, STA $0600, LDA #$80, STA $220B, RTI. The write to $220B has to precede the
        // RTI, or the IRQ would still be pending on return and the handler would be entered again.
        Load(0x0300, {0xA9, 0x77, 0x8D, 0x00, 0x06, 0xA9, 0x80, 0x8D, 0x0B, 0x22, 0x40});
    }

private:
    SA1StateRecord SavedState;
    CpuRegisters SavedRegisters;
    CpuStateRecord SavedCpu;
    uint8 SavedOpenBus = 0, SavedConversion = 0;
};

// ---------------------------------------------------------------------------
// Processor core

struct ProgramCase {
    const char *name;
    std::vector<uint8> code;  // runs from PROGRAM, ends in STP
    // Pairs of offset and value, written after I-RAM is cleared and before the code is copied in.
    std::vector<std::pair<uint16, uint8>> setup;  // I-RAM bytes before the run
    uint16 offset;            // I-RAM offset of the result
    uint8 expected;
    // Selects the bits compared. The result is masked but expected is not, so expected must have
    // no bits outside the mask. Flag cases use 0x83, for instance, to keep N, Z and C of a pushed
    // P.
    uint8 mask;
};

// Programs start in emulation mode with 8-bit registers; those needing native mode begin with 18
// FB (CLC, XCE). Flags are captured with 08 68 (PHP, PLA). MVN counts A + 1 bytes, so A = 2 copies
// $0400-$0402 and leaves $0503 at 0. In the INC $2253 case $00FF becomes $0100: low byte first
// gives 2 x $0100 = $0200, so $2307 reads 2, whereas high byte first would multiply by $01FF and
// read 3.
const ProgramCase PROGRAM_CASES[] = {
    {"decimal $09 + $01 gives $10", {0xF8, 0x18, 0xA9, 0x09, 0x69, 0x01, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x10, 0xFF},
    {"decimal $09 + $01 leaves C, Z, N clear",
     {0xF8, 0x18, 0xA9, 0x09, 0x69, 0x01, 0x08, 0x68, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x00, 0x83},
    {"decimal $99 + $01 gives $00", {0xF8, 0x18, 0xA9, 0x99, 0x69, 0x01, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x00, 0xFF},
    {"decimal $99 + $01 sets C and Z",
     {0xF8, 0x18, 0xA9, 0x99, 0x69, 0x01, 0x08, 0x68, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x03, 0x83},
    {"16-bit decimal $1999 + 1 carries into the high byte",
     {0x18, 0xFB, 0xC2, 0x20, 0xF8, 0x18, 0xA9, 0x99, 0x19, 0x69, 0x01, 0x00, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT + 1, 0x20, 0xFF},
    {"decimal $05 - $06 borrows to $99", {0xF8, 0x38, 0xA9, 0x05, 0xE9, 0x06, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x99, 0xFF},
    {"WDM is one byte", {0x42, 0xA9, 0x05, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x05, 0xFF},
    {"WDM before $EA runs the NOP", {0x42, 0xEA, 0xA9, 0x06, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x06, 0xFF},
    {"MVN with A = 2 moves three bytes",
     {0x18, 0xFB, 0xC2, 0x30, 0xA9, 0x02, 0x00, 0xA2, 0x00, 0x04, 0xA0, 0x00, 0x05, 0x54, 0x00, 0x00, 0xDB},
     {{0x400, 0x11}, {0x401, 0x22}, {0x402, 0x33}, {0x403, 0x44}}, 0x502, 0x33, 0xFF},
    {"MVN with A = 2 stops after the third byte",
     {0x18, 0xFB, 0xC2, 0x30, 0xA9, 0x02, 0x00, 0xA2, 0x00, 0x04, 0xA0, 0x00, 0x05, 0x54, 0x00, 0x00, 0xDB},
     {{0x400, 0x11}, {0x401, 0x22}, {0x402, 0x33}, {0x403, 0x44}}, 0x503, 0x00, 0xFF},
    {"MVN with A = 0 moves one byte and goes on",
     {0x18, 0xFB, 0xC2, 0x30, 0xA9, 0x00, 0x00, 0xA2, 0x00, 0x04, 0xA0, 0x00, 0x05, 0x54, 0x00, 0x00, 0xE2, 0x30,
      0xAD, 0x01, 0x05, 0x09, 0x70, 0x8D, 0x00, 0x06, 0xDB},
     {{0x400, 0x11}, {0x401, 0x22}}, RESULT, 0x70, 0xFF},
    {"PHA in emulation mode at S = $0100 writes $0100",
     {0xA2, 0x00, 0x9A, 0xA9, 0x5A, 0x48, 0xDB}, {}, 0x100, 0x5A, 0xFF},
    {"PHA in emulation mode at S = $0100 leaves S = $00FF (high byte)",
     {0xA2, 0x00, 0x9A, 0xA9, 0x5A, 0x48, 0x18, 0xFB, 0xC2, 0x10, 0xBA, 0x8E, 0x00, 0x06, 0xDB}, {}, RESULT + 1, 0x00, 0xFF},
    {"PHA in emulation mode at S = $0100 leaves S = $00FF (low byte)",
     {0xA2, 0x00, 0x9A, 0xA9, 0x5A, 0x48, 0x18, 0xFB, 0xC2, 0x10, 0xBA, 0x8E, 0x00, 0x06, 0xDB}, {}, RESULT, 0xFF, 0xFF},
    {"a word at $00:FFFF takes its high byte from $01:0000",
     {0x18, 0xFB, 0xC2, 0x20, 0xAF, 0xFF, 0xFF, 0x00, 0x8D, 0x00, 0x06, 0xDB}, {{0x000, 0x12}}, RESULT + 1, 0x12, 0xFF},
    {"16-bit XBA sets Z from the new low byte",
     {0x18, 0xFB, 0xC2, 0x20, 0xA9, 0x12, 0x00, 0xEB, 0x08, 0xE2, 0x20, 0x68, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0x02, 0x82},
    {"BIT #imm leaves N and V", {0xA9, 0x00, 0xE2, 0xC0, 0x89, 0x00, 0x08, 0x68, 0x8D, 0x00, 0x06, 0xDB}, {}, RESULT, 0xC2, 0xC2},
    {"dp,X does not wrap to page 0 in emulation mode",
     {0xA2, 0xF5, 0xB5, 0x10, 0x8D, 0x00, 0x06, 0xDB}, {{0x105, 0xAB}, {0x005, 0xCD}}, RESULT, 0xAB, 0xFF},
    {"a 16-bit read-modify-write stores its low byte first",
     {0x9C, 0x50, 0x22, 0xA9, 0x02, 0x8D, 0x51, 0x22, 0x9C, 0x52, 0x22, 0xA9, 0xFF, 0x8D, 0x53, 0x22, 0x9C, 0x54, 0x22,
      0x18, 0xFB, 0xC2, 0x20, 0xEE, 0x53, 0x22, 0xE2, 0x20, 0xAD, 0x07, 0x23, 0x8D, 0x00, 0x06, 0xDB},
     {}, RESULT, 0x02, 0xFF},  // INC $2253: 2 x $0100 once the high byte lands
    {"BRK pushes the address past its signature byte",
     {0x18, 0xFB, 0x00, 0xEE, 0xDB}, {}, 0x1FD, 0x04, 0xFF},
};

// Runs the table's programs one after another on the same fixture, so whatever one could leave
// behind is cleared or reset before the next.
TEST_F(Sa1Test, ProgramsGiveTheirResults)
{
    // The native BRK vector ($00:FFE6) points at an STP in I-RAM; the stack
    // starts at $01FF.
    Image[0x7FE6] = 0x80;
    // Together the two bytes form $0780, low byte first. $00:8000 shows image offset 0, which puts
    // $00:FFE6 at offset 0x7FE6. The BRK case runs BRK at $0202 and must push $0204; after the
    // bank byte at $01FF and the high byte at $01FE, the low byte $04 lands at $01FD.
    Image[0x7FE7] = 0x07;
    for (const ProgramCase &c : PROGRAM_CASES) {
        // Without this a result, a stack byte or a leftover instruction from the previous case
        // could make the next one pass or fail.
        std::fill(Mirror.begin() + 0x3000, Mirror.begin() + 0x3800, 0);
        // The STP that the BRK vector leads to; it has to be planted again after each clear.
        Iram(0x780) = 0xDB;
        for (auto [offset, value] : c.setup) Iram(offset) = value;
        for (size_t i = 0; i < c.code.size(); i++) Iram(PROGRAM + i) = c.code[i];
        Start(PROGRAM);
        Slices(40);
        EXPECT_EQ(Iram(c.offset) & c.mask, c.expected) << c.name;
    }
}

// With three instructions per slice, the first slice runs three NOPs and the second runs two NOPs
// and the branch. That branch is arrival one, which only counts; arrival two stops the processor.
TEST_F(Sa1Test, IdleLoopCountsOnceThenStopsUntilAWake)
{
    Load(PROGRAM, {0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0x80, 0xFE});  // five NOPs, BRA to itself
    SA1State.SA1IdleLoopPc = PROGRAM + 5;
    // The wake address is a host pointer into the mirror, here the byte that the main CPU reaches
    // as $00:3700.
    SA1State.SA1WakeAddress1 = Mirror.data() + 0x3700;
    Start(PROGRAM);
    Slices(1);
    Slices(1);  // two NOPs and the first arrival
    EXPECT_EQ(SA1State.SA1Executing, 1);
    EXPECT_EQ(SA1State.SA1WaitCounter, 1u);
    SA1RunSlice();  // the second arrival stops it at once
    EXPECT_EQ(SA1State.SA1Executing, 0);
    // The PC is still on the loop's branch, so a wake resumes in the loop rather than past it.
    EXPECT_EQ(SA1CurrentPc(), PROGRAM + 5);

    BusWriteByte(0x01, 0x003700);  // a main-CPU write to the wake address
    EXPECT_EQ(SA1State.SA1Executing, 1);
    // The count starts over with the wake, so the loop again gets one counted arrival before it
    // stops.
    EXPECT_EQ(SA1State.SA1WaitCounter, 0u);
}

// Unlike BRA in the test above, a taken BCC landing on the idle address must not trigger the stop.
// Carry stays clear, so the branch is taken for the rest of the 20 slices.
TEST_F(Sa1Test, BranchOnCarryOntoTheIdleLoopNeverStops)
{
    Load(PROGRAM, {0x18, 0x90, 0xFE});  // CLC, BCC to itself
    SA1State.SA1IdleLoopPc = PROGRAM + 1;
    Start(PROGRAM);
    Slices(20);
    EXPECT_EQ(SA1State.SA1Executing, 1);
}

TEST_F(Sa1Test, IrqWaitsWhileIMaskedAndIsTakenRightAfterRep)
{
    InstallIrqHandler();
    Load(PROGRAM, {0x80, 0xFE});  // BRA to itself with I set
    Start(PROGRAM);
    // Bit 7 of $220A enables the IRQ from the main CPU, and bit 7 of $2200 then raises it. Bit 5
    // stays clear in the second write, so the SA-1 keeps running.
    Write(0x220A, 0x80);
    Write(0x2200, 0x80);
    Slices(5);
    EXPECT_EQ(Iram(RESULT), 0);
    EXPECT_TRUE(SA1State.Flags & SA1_IRQ_PENDING);

    Load(PROGRAM, {0xC2, 0x04, 0x80, 0xFE});  // REP #$04 takes it in the same step
    Start(PROGRAM);
    Write(0x2200, 0x80);
    SA1RunSlice();  // REP (and the entry), LDA, STA
    // The slice has room for three instructions. If the IRQ waited for the step after REP, the
    // handler's STA would not fit and RESULT would still be 0.
    EXPECT_EQ(Iram(RESULT), 0x77);
}

// The return address pushed on the interrupt must lie after the WAI. If it pointed at the WAI, the
// RTI would go back to waiting and $55 would never be stored.
TEST_F(Sa1Test, IrqDuringWaiResumesAfterTheWai)
{
    InstallIrqHandler();
    Load(PROGRAM, {0x58, 0xCB, 0xA9, 0x55, 0x8D, 0x01, 0x06, 0xDB});  // CLI, WAI, store $55
    Start(PROGRAM);
    Slices(5);
    EXPECT_EQ(SA1State.WaitingForInterrupt, 1);
    // The store behind the WAI has not run, which shows that the program is really held there.
    EXPECT_EQ(Iram(RESULT + 1), 0);
    Write(0x220A, 0x80);
    Write(0x2200, 0x80);
    Slices(10);
    EXPECT_EQ(Iram(RESULT), 0x77);
    EXPECT_EQ(Iram(RESULT + 1), 0x55);
    EXPECT_EQ(SA1State.WaitingForInterrupt, 0);
    EXPECT_EQ(CpuState.WaitingForInterrupt, 0) << "the main CPU's WAI state is its own";
}

// The fetch resolves each 4 KiB block anew: an instruction across a block
// edge and one across the end of a bank (the PC wraps within PB) both run.
TEST_F(Sa1Test, FetchCrossesBlocksAndWrapsAtTheBankEnd)
{
    // In the default map $00:8000 is image offset 0, so $8FFE is offset 0x0FFE and the 4 KiB block
    // edge at $9000 is offset 0x1000.
    Image[0x0FFE] = 0xEA;  // $00:8FFE NOP
    Image[0x0FFF] = 0xA9;  // LDA #$42 across $9000
    Image[0x1000] = 0x42;
    Image[0x1001] = 0x8D;  // STA $0600
    Image[0x1002] = 0x00;
    Image[0x1003] = 0x06;
    Image[0x1004] = 0x4C;  // JMP $FFFE
    Image[0x1005] = 0xFE;
    Image[0x1006] = 0xFF;
    // The LDA fills the bank's last two bytes. The next PC is $0000 in the same bank, where I-RAM
    // holds the STA $0601 and STP loaded below.
    Image[0x7FFE] = 0xA9;  // $00:FFFE LDA #$43, then $00:0000 in I-RAM
    Image[0x7FFF] = 0x43;
    Load(0x0000, {0x8D, 0x01, 0x06, 0xDB});
    Start(0x8FFE);
    Slices(10);
    EXPECT_EQ(Iram(RESULT), 0x42);
    EXPECT_EQ(Iram(RESULT + 1), 0x43);
}

// Code can be reached through blocks whose map entry is a kind marker rather than a plain memory
// pointer. Both targets here must fetch the same program from the start of save RAM.
TEST_F(Sa1Test, JumpsIntoRegisterKindsRunFromTheirBuffersOrSaveRam)
{
    Save[0] = 0xA9;  // LDA #$66, STA $0600, STP at BW-RAM 0
    Save[1] = 0x66;
    Save[2] = 0x8D;
    Save[3] = 0x00;
    Save[4] = 0x06;
    Save[5] = 0xDB;
    struct Case {
        const char *name;
        uint16 target;
    };
    const Case cases[] = {
        {"BW-RAM window at $6000", 0x6000},
        {"an open-bus block runs from the start of save RAM", 0x1000},
    };
    for (const Case &c : cases) {
        // Cleared so that the second case cannot pass on the $66 left by the first.
        Iram(RESULT) = 0;
        // JMP absolute with the target's low byte first; $6000, for example, becomes 4C 00 60.
        Load(PROGRAM, {0x4C, (uint8)c.target, (uint8)(c.target >> 8)});
        Start(PROGRAM);
        Slices(5);
        EXPECT_EQ(Iram(RESULT), 0x66) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Registers and memory controller

TEST_F(Sa1Test, ConsoleResetHoldsTheSa1WithDefaultWindows)
{
    // Window w starts on block w, so the four windows together show the first 4 MiB of the image
    // in order.
    for (uint32 w = 0; w < 4; w++) EXPECT_EQ(Reg(0x2220 + w), w);
    EXPECT_EQ(Reg(0x2200), 0x20);
    EXPECT_EQ(Reg(0x2228), 0xFF);
    EXPECT_EQ(SA1State.SA1Executing, 0);
    // The opcode table is chosen when the reset is released, so a held SA-1 has none yet.
    EXPECT_EQ(SA1State.SA1OpTable, nullptr);
}

TEST_F(Sa1Test, ReleasingTheResetBitResetsOnce)
{
    Load(PROGRAM, {0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xDB});
    WriteWord(0x2203, PROGRAM);
    Write(0x2200, 0x20);
    // Writing the bit again while it is set makes no falling edge, so nothing starts.
    Write(0x2200, 0x20);
    EXPECT_EQ(SA1State.SA1Executing, 0);
    Write(0x2200, 0x00);
    EXPECT_EQ(SA1State.SA1Executing, 1);
    // The reset enters emulation mode, where A and the index registers are 8 bits wide.
    EXPECT_EQ(SA1State.SA1OpTable, &SA1OpTableM8X8);
    SA1RunSlice();
    Write(0x2200, 0x00);  // bit 5 already clear: no new reset
    // One slice ran three one-byte NOPs. A second reset would have put the PC back at PROGRAM.
    EXPECT_EQ(SA1CurrentPc(), PROGRAM + 3);
}

TEST_F(Sa1Test, IrqFromTheMainCpuWaitsForItsEnable)
{
    // The request is latched in $2301 even while disabled, so the later write to $220A raises it
    // without a second request.
    Write(0x2200, 0x80);
    EXPECT_TRUE(Reg(0x2301) & 0x80);
    EXPECT_EQ(SA1State.IrqSources, 0);
    Write(0x220A, 0x80);
    EXPECT_EQ(SA1State.IrqSources, SA1_IRQ_FROM_MAIN);
    EXPECT_TRUE(SA1State.Flags & SA1_IRQ_PENDING);
    // Acknowledging through $220B drops the latched bit, the source and the pending flag together.
    Write(0x220B, 0x80);
    EXPECT_EQ(SA1State.IrqSources, 0);
    EXPECT_FALSE(SA1State.Flags & SA1_IRQ_PENDING);
    EXPECT_FALSE(SA1ReadRegister(0x2301) & 0x80);
}

TEST_F(Sa1Test, MainCpuIrqRisesOnlyWhenItsEnableIsNew)
{
    Write(0x2209, 0x80);  // flagged while disabled
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SA1, 0);
    Write(0x2201, 0x80);
    EXPECT_TRUE(CpuState.IrqSources & IRQ_SOURCE_SA1);
    EXPECT_EQ(SA1ReadRegister(0x2300) & 0x80, 0x80);
    Write(0x2202, 0x80);
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SA1, 0);
    Write(0x2209, 0x80);  // flagged while enabled: rises
    EXPECT_TRUE(CpuState.IrqSources & IRQ_SOURCE_SA1);
    // Removes only the main CPU's source and leaves the flag in $2300 set. The next write
    // therefore shows that an enable bit that was already 1 does not raise the IRQ again.
    ClearIrqSource(IRQ_SOURCE_SA1);
    Write(0x2201, 0x80);  // enabled already: nothing rises
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SA1, 0);
}

TEST_F(Sa1Test, RomWindowsMoveBothMapsAndFollowTheRegistersAfterResetAndLoad)
{
    // Blocks are 1 MiB, so block 4 begins at image offset 0x400000. The different byte at offset 0
    // tells it apart from the default window.
    Image[0x400000] = 0x5E;
    Image[0] = 0x01;
    // $0C is binary 1100, and its low three bits give 4. Window 0 shows up both at $C0:0000 and,
    // in LoROM form, at $00:8000.
    Write(0x2220, 0x0C);  // block 4, bits 3-7 ignored
    EXPECT_EQ(SA1BusReadByte(0xC00000), 0x5E);
    EXPECT_EQ(SA1BusReadByte(0x008000), 0x5E);
    EXPECT_EQ(BusReadByte(0x008000), 0x5E);
    SA1InitRegisters();
    EXPECT_EQ(SA1BusReadByte(0x008000), 0x01) << "a console reset brings the default windows back";
    // Setting the mirror directly, as a restored snapshot would, does not run the write handler;
    // the maps change only when SA1PostLoad reads the registers.
    Mirror[0x2220] = 4;
    SA1PostLoad();
    EXPECT_EQ(SA1BusReadByte(0x008000), 0x5E) << "a snapshot's window registers rebuild the maps";
    EXPECT_EQ(BusReadByte(0xC00000), 0x5E);
}

TEST_F(Sa1Test, RomWindowPastTheImageRepeatsIt)
{
    // With a 2 MiB image the block number wraps modulo 2, so blocks 3 and 7 both become block 1 at
    // offset 0x100000. A window that did not wrap would read $33 for block 3.
    Memory.CalculatedSize = 0x200000;
    Image[0x100000] = 0x77;
    Image[0x300000] = 0x33;  // the empty buffer behind the image
    struct Case {
        const char *name;
        uint16 reg;
        uint8 value;
        uint32 address;
    };
    // Block 3 of a 2 MiB image is block 1; so is block 7.
    static constexpr Case Cases[] = {
        {"block 3 in its HiROM bank", 0x2221, 0x03, 0xD00000},
        {"block 3 in its LoROM bank", 0x2221, 0x03, 0x208000},
        {"block 7 in its HiROM bank", 0x2223, 0x07, 0xF00000},
        {"block 7 in its LoROM bank", 0x2223, 0x07, 0xA08000},
    };
    for (const Case &c : Cases) {
        Write(c.reg, c.value);
        EXPECT_EQ(SA1BusReadByte(c.address), 0x77) << c.name;
        EXPECT_EQ(BusReadByte(c.address), 0x77) << c.name << ", main CPU";
    }
}

// Puts each affected setting at a non-default value first, then checks which ones the console
// reset returns to default and which ones it keeps.
TEST_F(Sa1Test, ConsoleResetRestoresTheBwRamWindowsAndKeepsFormatRowAndPosition)
{
    Write(0x2224, 0x03);
    Write(0x2225, 0x83);
    Write(0x223F, 0x80);  // 2 bits per pixel
    Write(0x2258, 0x0E);  // bit reader at position 14
    Write(0x2230, 0xB0);
    Write(0x2236, 0x00);  // type-1 conversion: row state 1
    ASSERT_EQ(SA1CharConversionActive, 1);
    SA1InitRegisters();
    EXPECT_EQ(Memory.BwRam, Save.data()) << "main CPU's window";
    EXPECT_EQ(SA1State.BwRamWindow, Save.data()) << "SA-1's window";
    // Map indexes are the address shifted right by 12: 0x006 is $00:6000 and 0xBF7 is $BF:7000.
    // The earlier $83 had made these blocks the bitmap kind.
    EXPECT_EQ((uintptr_t)SA1State.ReadMap[0x006], BLOCK_BWRAM);
    EXPECT_EQ((uintptr_t)SA1State.WriteMap[0xBF7], BLOCK_BWRAM);
    EXPECT_EQ(SA1CharConversionActive, 0) << "a type-1 conversion stops";
    EXPECT_EQ(SA1State.BitmapFormat, 2);
    EXPECT_EQ(SA1State.BitPosition, 14);
    EXPECT_EQ(SA1State.CharDmaState, 1);
}

TEST_F(Sa1Test, BwRamWindowRegisterSetsKindsAndBase)
{
    // Bit 7 selects the bitmap view, whose base moves in steps of 0x800: 3 x 0x800 = 0x1800. With
    // bit 7 clear, the steps are 0x2000, so $02 below gives 0x4000.
    Write(0x2225, 0x83);
    EXPECT_EQ((uintptr_t)SA1State.ReadMap[0x006], BLOCK_BWRAM_BITMAP_WINDOW);
    EXPECT_EQ((uintptr_t)SA1State.WriteMap[0xBF7], BLOCK_BWRAM_BITMAP_WINDOW);
    EXPECT_EQ(SA1State.BwRamWindow, Save.data() + 0x1800);
    // Moved by hand so that a handler repeating its work for an unchanged value would be noticed:
    // it would set the base to 0x1800 again.
    SA1State.BwRamWindow = Save.data();
    Write(0x2225, 0x83);  // the same value changes nothing
    EXPECT_EQ(SA1State.BwRamWindow, Save.data());
    Write(0x2225, 0x02);
    EXPECT_EQ((uintptr_t)SA1State.ReadMap[0x807], BLOCK_BWRAM);
    EXPECT_EQ(SA1State.BwRamWindow, Save.data() + 0x4000);
    Write(0x2224, 0x03);
    EXPECT_EQ(Memory.BwRam, Save.data() + 0x6000);
}

TEST_F(Sa1Test, BitmapViewsPackTwoOrFourBitPixels)
{
    Write(0x223F, 0x00);  // 4 bits
    SA1BusWriteByte(0x3, 0x600000);
    // Only the low four bits of the value are stored, and the odd address is the high nibble: $3
    // and then $FC make the byte $C3.
    SA1BusWriteByte(0xFC, 0x600001);
    EXPECT_EQ(Save[0], 0xC3);
    EXPECT_EQ(SA1BusReadByte(0x600001), 0x0C);
    Write(0x223F, 0x80);  // 2 bits
    // At 2 bits, four pixel addresses share a byte. Address 7 is byte 1, pixel 3, in bits 6-7, so
    // the value 2 is stored as 2 << 6 = $80.
    SA1BusWriteByte(0x2, 0x600007);
    EXPECT_EQ(Save[1], 0x80);
    EXPECT_EQ(SA1BusReadByte(0x600007), 0x2);
}

TEST_F(Sa1Test, StatusAndUnknownRegisters)
{
    Write(0x2300, 0x12);  // dropped
    EXPECT_EQ(Reg(0x2300), 0);
    Write(0x2260, 0x34);  // stored
    EXPECT_EQ(Reg(0x2260), 0x34);
    EXPECT_EQ(SA1ReadRegister(0x2260), 0x34);
    // The low four bits of $2200 are a message that the SA-1 reads back in the low bits of $2301.
    Write(0x2200, 0x2F);
    EXPECT_EQ(SA1ReadRegister(0x2301) & 0x0F, 0x0F);
    EXPECT_EQ(SA1ReadRegister(0xFFFF), Mirror[0x7FFF]) << "an address past the mirror stays inside it";
}

TEST_F(Sa1Test, Type1ConversionStartsAndEndsThroughItsRegisters)
{
    // The enable bit has to be set beforehand for the conversion's start to reach the main CPU as
    // an IRQ, checked below.
    Write(0x2201, 0x20);
    Write(0x2230, 0xB0);
    Write(0x2236, 0x00);
    EXPECT_EQ(SA1CharConversionActive, 1);
    EXPECT_EQ(SA1State.CharDmaState, 1);
    EXPECT_TRUE(SA1ReadRegister(0x2300) & 0x20);
    EXPECT_TRUE(CpuState.IrqSources & IRQ_SOURCE_SA1_DMA);
    // Bit 7 of $2231 ends the conversion and also returns the row state to 0.
    Write(0x2231, 0x80);
    EXPECT_EQ(SA1CharConversionActive, 0);
    EXPECT_EQ(SA1State.CharDmaState, 0);
}

// Puts register bytes straight into the mirror and values into the register record, then expects
// SA1PostLoad to derive the pointers, maps, opcode table and split flags from them.
TEST_F(Sa1Test, PostLoadRebuildsWhatTheRegistersAndRecordsImply)
{
    Mirror[0x2200] = 0x00;
    Mirror[0x2223] = 0x05;
    Mirror[0x2224] = 0x02;
    Mirror[0x2225] = 0x81;
    Mirror[0x223F] = 0x80;
    Image[0x500000] = 0x3C;
    SA1Registers.PB = 0x00;
    SA1Registers.DB = 0x7E;
    SA1Registers.PC = PROGRAM;
    SA1Registers.P = CPU_FLAG_CARRY | CPU_FLAG_NEGATIVE | CPU_FLAG_INDEX;  // native, 16-bit A, 8-bit index
    // The high byte $12 is planted on purpose: with the index flag set, loading must cut X to $34.
    SA1Registers.X = 0x1234;
    SA1PostLoad();
    EXPECT_EQ(SA1State.SA1Executing, 1);
    EXPECT_EQ(SA1State.SA1Halted, 0);
    EXPECT_EQ(SA1State.SA1OpTable, &SA1OpTableM16X8);
    EXPECT_EQ(SA1State.ShiftedDB, 0x7E0000u);
    EXPECT_EQ(SA1State.Carry, 1);
    EXPECT_TRUE(SA1State.Negative & 0x80);
    EXPECT_EQ(SA1Registers.X, 0x34) << "8-bit index registers have no high byte";
    EXPECT_EQ(SA1CurrentPc(), PROGRAM);
    EXPECT_EQ(SA1State.PcPtr, Mirror.data() + 0x3000 + PROGRAM);
    EXPECT_EQ(SA1State.BitmapFormat, 2);
    EXPECT_EQ(Memory.BwRam, Save.data() + 0x4000);
    EXPECT_EQ(SA1State.BwRamWindow, Save.data() + 0x800);
    EXPECT_EQ(SA1BusReadByte(0xF00000), 0x3C);
    SA1PreSave();
    // Saving folds the separately kept flags back into P. The mask $C3 covers N, V, Z and C, of
    // which just N and C were set.
    EXPECT_EQ(SA1Registers.P & 0xC3, CPU_FLAG_CARRY | CPU_FLAG_NEGATIVE);

    // Bit 6 of $2200 holds the SA-1 without a reset, so the restored state is halted although its
    // registers are valid.
    Mirror[0x2200] = 0x40;  // waiting: restored stopped
    SA1PostLoad();
    EXPECT_EQ(SA1State.SA1Halted, 1);
    EXPECT_EQ(SA1State.SA1Executing, 0);
}

// ---------------------------------------------------------------------------
// DMA, character conversion, arithmetic, bit reader

TEST_F(Sa1Test, DmaMasksLengthsAndSignalsItsEnd)
{
    // The last destination write starts the transfer, so control, source and length come first. An
    // I-RAM destination starts at $2236; a BW-RAM destination, marked by bit 2 of control, starts
    // at $2237, which is why that byte is written again.
    auto dma = [&](uint8 control, uint32 src, uint32 dst, uint16 n) {
        Write(0x2230, control);
        for (int i = 0; i < 3; i++) Write((uint16)(0x2232 + i), (uint8)(src >> (8 * i)));
        WriteWord(0x2238, n);
        Write(0x2237, (uint8)(dst >> 16));
        Write(0x2235, (uint8)dst);
        Write(0x2236, (uint8)(dst >> 8));
        if (control & 4) Write(0x2237, (uint8)(dst >> 16));
    };
    // Values run from 1 to 255 and are never 0, so an untouched zero byte cannot pass for a copied
    // one. The period of 255 also makes a copy displaced by 0x100 bytes show up.
    auto fill = [](uint32 i) { return (uint8)(i % 255 + 1); };
    for (uint32 i = 0; i < 0x200; i++) Iram(i) = fill(i);
    dma(0x82, 0x000000, 0x000200, 0x500);  // I-RAM to I-RAM: 0x500 & 0x3FF bytes
    for (uint32 k = 0; k < 0x100; k++)
        ASSERT_EQ(Iram(0x200 + k), fill(k)) << k;
    EXPECT_EQ(Iram(0x300), 0x00) << "only 0x100 bytes";
    EXPECT_TRUE(Reg(0x2301) & 0x20);
    EXPECT_EQ(SA1State.IrqSources, 0) << "DMA end raises the IRQ only when enabled";

    Memory.SaveRamMask = 0x7FF;
    for (uint32 i = 0; i < 0x800; i++) Save[i] = (uint8)(0x80 ^ i);
    std::fill(Mirror.begin() + 0x3000, Mirror.begin() + 0x3800, 0);
    // The end flag of the first transfer is still set; without clearing it, enabling the IRQ on
    // the next line would raise it before the second transfer.
    Write(0x220B, 0x20);
    Write(0x220A, 0x20);
    EXPECT_EQ(SA1State.IrqSources, 0);
    dma(0x81, 0x000100, 0x000000, 0x0FFF);  // BW-RAM to I-RAM: both masks
    // The length 0x0FFF is cut to 0x3FF bytes, so the last byte goes to offset 0x3FE and comes
    // from 0x100 + 0x3FE = 0x4FE. Offset 0x3FF stays 0.
    EXPECT_EQ(Iram(0x3FE), (uint8)(0x80 ^ 0x4FE));
    EXPECT_EQ(Iram(0x3FF), 0x00);
    EXPECT_EQ(SA1State.IrqSources, SA1_IRQ_DMA);
}

TEST_F(Sa1Test, DmaNeverLeavesItsBuffers)
{
    Memory.SaveRamMask = 0x7FFFF;
    struct Case {
        const char *name;
        uint8 control;
        uint32 src, dst;
        uint16 n;
    };
    // Each transfer begins 16 or 8 bytes before the end of a buffer and asks for far more than
    // that: the last case has 8 bytes left and requests 0x3FF.
    const Case cases[] = {
        {"ROM source at the image end", 0x84, 0xFFFFF0, 0x000000, 0xFFFF},
        {"BW-RAM destination at the end of save RAM", 0x84, 0x008000, 0x07FFF0, 0xFFFF},
        {"BW-RAM source at the end of save RAM", 0x81, 0x07FFF8, 0x000000, 0x03FF},
    };
    // The image and the save RAM each followed by guard bytes that appear
    // nowhere else: a transfer past either end reads them or changes them.
    constexpr uint32 GUARD = 0x20000;
    // Differs from the fills 0x11, 0x22 and 0x33 used below, so a mark found inside save RAM or
    // I-RAM can only have come from a guard.
    static constexpr uint8 MARK = 0xA5;
    std::vector<uint8> arena(MAX_ROM_SIZE + GUARD + SAVE_RAM_SIZE + GUARD, MARK);
    uint8 *rom = arena.data(), *save = rom + MAX_ROM_SIZE + GUARD;
    std::fill(rom, rom + MAX_ROM_SIZE, 0x11);
    std::fill(save, save + SAVE_RAM_SIZE, 0x22);
    std::fill(&Iram(0), &Iram(0x800), 0x33);
    Memory.Rom = rom;
    Memory.SaveRam = save;
    Memory.CalculatedSize = MAX_ROM_SIZE;
    // The map holds pointers into the buffers, so it must be rebuilt after Rom and SaveRam are
    // replaced.
    Memory.MapSa1();
    auto marks = [](const uint8 *from, uint32 n) { return (uint32)std::count(from, from + n, MARK); };
    // Window 3 on block 7 makes bank $FF end at the last byte of the image.
    Write(0x2223, 0x07);
    for (const Case &c : cases) {
        // Clears the DMA end flag of the previous case, so the check of $2301 belongs to this
        // transfer.
        Write(0x220B, 0x20);
        Write(0x2230, c.control);
        for (int i = 0; i < 3; i++) Write((uint16)(0x2232 + i), (uint8)(c.src >> (8 * i)));
        WriteWord(0x2238, c.n);
        Write(0x2235, (uint8)c.dst);
        Write(0x2236, (uint8)(c.dst >> 8));
        Write(0x2237, (uint8)(c.dst >> 16));
        EXPECT_TRUE(Reg(0x2301) & 0x20) << c.name;
        EXPECT_EQ(marks(rom + MAX_ROM_SIZE, GUARD), GUARD) << c.name << ": the guard past the image";
        EXPECT_EQ(marks(save + SAVE_RAM_SIZE, GUARD), GUARD) << c.name << ": the guard past the save RAM";
        EXPECT_EQ(marks(save, SAVE_RAM_SIZE), 0u) << c.name << ": guard bytes copied into the save RAM";
        EXPECT_EQ(marks(&Iram(0), 0x800), 0u) << c.name << ": guard bytes copied into I-RAM";
    }
    // The source lies in the ROM, filled with 0x11, so finding that value in the last byte shows
    // that the copy was cut at the end and not dropped.
    EXPECT_EQ(save[SAVE_RAM_SIZE - 1], 0x11) << "the BW-RAM destination is filled up to its end";
}

TEST_F(Sa1Test, Type2ConversionWritesPlanarTilesIntoIram)
{
    // Bit 7 ends any conversion in progress; the following 0 then selects 8 bits per pixel.
    Write(0x2231, 0x80);
    Write(0x2231, 0x00);
    Write(0x2230, 0xA0);
    WriteWord(0x2235, 0x0100);
    uint8 pixels[2][64];
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < 64; i++) pixels[t][i] = (uint8)(i * 37 + t * 101 + (i >> 3));
    // Each round of 16 writes to $2240-$224F supplies two rows of eight pixels, so four rounds
    // make one 64-byte tile. The second tile lands 64 bytes after the first.
    for (int t = 0; t < 2; t++)
        for (int pair = 0; pair < 4; pair++)
            for (int b = 0; b < 16; b++) Write((uint16)(0x2240 + b), pixels[t][pair * 16 + b]);
    for (int t = 0; t < 2; t++) {
        const std::vector<uint8> expected = sa1test::PlanarTile8(pixels[t]);
        EXPECT_EQ(std::vector<uint8>(Mirror.begin() + 0x3100 + 64 * t, Mirror.begin() + 0x3140 + 64 * t), expected)
            << "tile " << t;
    }
    // The ninth row pair starts the first half again.
    EXPECT_EQ(SA1State.CharDmaState, 0);
    Write(0x2231, 0x01);  // 4 bits per pixel: staged, not converted
    // Clears the converted tiles, so a conversion wrongly run on the 4-bit data would leave a
    // nonzero byte.
    std::fill(Mirror.begin() + 0x3100, Mirror.begin() + 0x3180, 0);
    for (int pair = 0; pair < 4; pair++)
        for (int b = 0; b < 16; b++) Write((uint16)(0x2240 + b), 0xFF);
    EXPECT_EQ(SA1State.CharDmaState, 4);
    EXPECT_EQ(Iram(0x100), 0);
}

TEST_F(Sa1Test, Type2TileNearTheEndOfIramWrapsInsideIt)
{
    Write(0x2230, 0xA0);
    // The address is reduced to I-RAM's 2 KiB: 0xFFF0 & 0x7FF = 0x7F0. Sixteen bytes of the tile
    // fit there and the rest continue at offset 0.
    WriteWord(0x2235, 0xFFF0);
    for (int pair = 0; pair < 4; pair++)
        for (int b = 0; b < 16; b++) Write((uint16)(0x2240 + b), 0xFF);
    EXPECT_EQ(Iram(0x7F0), 0xFF);
    EXPECT_EQ(Iram(0x000), 0xFF) << "byte 16 of the tile wrapped to the start of I-RAM";
    // This is the first byte behind I-RAM, where a tile that did not wrap would spill.
    EXPECT_EQ(Mirror[0x3800], 0x00);
}

struct MathCase {
    const char *name;
    uint8 mode;
    // Pairs are fed in order. The cumulative modes add up all products, while the other modes have
    // one pair here.
    std::vector<std::pair<int16, int16>> operands;
    uint64 result;  // bits 0-39
};

// A division puts the quotient in bits 0-15 and the remainder in bits 16-31: 100 by 7 gives 14 and
// 2, so 0x000002000E. The remainder takes the dividend's sign: -8 by 3 gives -2 and -2. A zero
// divisor gives quotient 0 and the dividend as remainder. Four times 32767 squared is 4 x
// 0x3FFF0001 = 0xFFFC0004, which still fits in 32 bits.
const MathCase MATH_CASES[] = {
    {"multiply -32768 x -32768", 0, {{-32768, -32768}}, 0x0040000000},
    {"multiply -3 x 1000", 0, {{-3, 1000}}, 0xFFFFFFF448},
    {"divide 100 by 7", 1, {{100, 7}}, 0x000002000E},
    {"divide -8 by 3", 1, {{-8, 3}}, 0xFFFFFEFFFE},
    {"divide $1234 by 0", 1, {{0x1234, 0}}, 0x0012340000},
    {"divide -32768 by 0", 1, {{-32768, 0}}, 0xFF80000000},
    {"divide 1000 by 65535 (unsigned divisor)", 1, {{1000, -1}}, 0x0003E80000},
    {"divide -32768 by 65535", 1, {{-32768, -1}}, 0xFF80000000},
    {"cumulative 2 x 3 + 4 x 5", 2, {{2, 3}, {4, 5}}, 0x000000001A},
    {"cumulative -1 x 1", 3, {{-1, 1}}, 0xFFFFFFFFFF},
    {"cumulative 32767 x 32767 four times", 2, {{32767, 32767}, {32767, 32767}, {32767, 32767}, {32767, 32767}},
     0x00FFFC0004},
};

TEST_F(Sa1Test, ArithmeticCases)
{
    for (const MathCase &c : MATH_CASES) {
        // Writing a mode with bit 1 set empties the sum, so no total carries over from the case
        // before; the case's real mode follows.
        Write(0x2250, (uint8)(c.mode | 2));  // clears the sum
        Write(0x2250, c.mode);
        for (auto [a, b] : c.operands) {
            WriteWord(0x2251, (uint16)a);
            WriteWord(0x2253, (uint16)b);
        }
        uint64 got = 0;
        // The result is read low byte first from $2306 to $230A, 40 bits in all.
        for (int i = 0; i < 5; i++) got |= (uint64)SA1ReadRegister((uint16)(0x2306 + i)) << (8 * i);
        EXPECT_EQ(got, c.result) << c.name;
    }
}

TEST_F(Sa1Test, CumulativeSumOverflowFlag)
{
    Write(0x2250, 0x02);
    WriteWord(0x2251, 2);
    WriteWord(0x2253, 3);
    EXPECT_EQ(SA1State.MathOverflow, 0);
    WriteWord(0x2251, (uint16)-1);
    WriteWord(0x2253, 10);
    // The sum goes from 6 to 6 - 10 = -4, which is 0xFFFFFFFFFC in 40 bits. The flag reports the
    // set bit above the low 32, even though the value itself is small.
    EXPECT_EQ(SA1State.MathOverflow, 1) << "the sign bits reach bit 32";
}

TEST_F(Sa1Test, BitReaderPositionAndAddress)
{
    const uint8 stream[] = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB};
    for (uint32 i = 0; i < sizeof stream; i++) Iram(0x100 + i) = stream[i];
    Write(0x2259, 0x00);
    Write(0x225A, 0x01);
    Write(0x225B, 0x00);
    EXPECT_EQ(Reg(0x230C), 0x21);
    EXPECT_EQ(Reg(0x230D), 0x43);
    // From position 0 the 14 bits do not complete a 16-bit word, so just the position moves and
    // the address stays at 0x100.
    Write(0x2258, 0x0E);  // 14 bits
    EXPECT_EQ(SA1State.BitPosition, 14);
    Write(0x2258, 0x04);  // 14 + 4: two bytes further, position 2
    EXPECT_EQ(SA1State.BitPosition, 2);
    EXPECT_EQ(Reg(0x2259) | (Reg(0x225A) << 8), 0x0102);
    // The three bytes at 0x102 are $65, $87 and $A9, read as 0xA98765 with the first byte lowest.
    // Shifted right by 2, the low byte is $D9.
    EXPECT_EQ(Reg(0x230C), (uint8)(0xA98765 >> 2));
    // The middle address byte still holds 1, so the reader restarts at 0x101, where the stream has
    // $43 and $65.
    Write(0x2259, 0x01);  // new address: position 0, no advance
    EXPECT_EQ(SA1State.BitPosition, 0);
    EXPECT_EQ(Reg(0x230C), 0x43);
    EXPECT_EQ(Reg(0x230D), 0x65);
}

} // namespace
