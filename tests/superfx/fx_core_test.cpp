// The portable core's run loop and state: reset, the start check, budgets,
// STOP and its IRQ, the bank tables, the pipe and its delay slot, the R14
// and R15 rules, colours, the cache state, breakpoints and the disassembler.
#include "fx_fixture.h"

#include "portable/fxdecode.h"

#include <cstring>

namespace {

std::string Disassembly()
{
    char text[FX_DISASSEMBLY_SIZE];
    std::memset(text, '#', sizeof text);
    fx_disassemble(text);
    return text;
}

} // namespace

TEST_F(FxTest, ResetClearsTheRegisterSpaceButTheVersionAndLeavesANopInThePipe)
{
    std::fill(Registers.begin(), Registers.end(), 0xAA);
    fx_reset(&Init);
    for (size_t i = 0; i < Registers.size(); i++)
        ASSERT_EQ(Registers[i], i == FX_REG_VCR ? 0x20 : 0) << "register space offset " << i;
    EXPECT_EQ(Fx.R[15], 0u);
    EXPECT_EQ(fx_get_pipe(), 0x01);
    // The first instruction of a start is that NOP, then the code at R15.
    Code(Hex("d5 00"), 0x9000);
    Start(0x9000);
    EXPECT_EQ(Reg(5), 1);
}

TEST_F(FxTest, TheStartCheckRefusesCodeWithoutItsBus)
{
    struct StartCase {
        const char *Name;
        uint8 Pbr, Scmr;
        bool Runs;
    };
    constexpr StartCase CASES[] = {
        {"ROM with RON", 0x00, FX_SCMR_RON, true},
        {"ROM without RON", 0x00, FX_SCMR_RAN, false},
        {"bank 65", 0x65, FX_SCMR_RON | FX_SCMR_RAN, false},
        {"bank 74", 0x74, FX_SCMR_RON | FX_SCMR_RAN, false},
        {"RAM without RAN", 0x70, FX_SCMR_RON, false},
        {"RAM with RAN and RON", 0x70, FX_SCMR_RON | FX_SCMR_RAN, true},
    };
    for (const StartCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        fx_reset(&Init);
        Code(Hex("d5 00"), 0x9000);
        Ram[0x9000] = 0xD5;
        Ram[0x9001] = 0x00;
        Registers[FX_REG_PBR] = c.Pbr;
        Registers[FX_REG_SCMR] = c.Scmr;
        SetReg(15, 0x9000);
        SetSfr(FX_SFR_GO | FX_SFR_IRQ);
        const int32 result = fx_execute(100);
        EXPECT_FALSE(Sfr() & FX_SFR_GO);
        EXPECT_EQ(Reg(5), c.Runs ? 1 : 0);
        // A refused start leaves the IRQ flag; a run clears it, then STOP sets it.
        EXPECT_TRUE(Sfr() & FX_SFR_IRQ);
        EXPECT_EQ(result, c.Runs ? 100 : 0);
    }
}

TEST_F(FxTest, ABudgetOfZeroStillClearsTheIrqAndWritesBack)
{
    Code(Hex("d5 00"));
    SetReg(15, CODE_START);
    SetSfr(FX_SFR_GO | FX_SFR_IRQ | FX_SFR_Z);
    Scmr() = FX_SCMR_RON;
    EXPECT_EQ(fx_execute(0), 0);
    EXPECT_EQ(Sfr(), FX_SFR_GO | FX_SFR_Z);
    EXPECT_EQ(Reg(15), CODE_START);
}

TEST_F(FxTest, APrefixPendingAtTheEndOfARunCarriesIntoTheNext)
{
    // NOP (the pipe), ALT1, then 96 on page 1: DIV2 of -1 is 0 (ASR would give -1).
    SetReg(0, 0xFFFF);
    Code(Hex("3d 96 00"));
    Start(CODE_START, 2);
    EXPECT_TRUE(Sfr() & FX_SFR_ALT1);
    EXPECT_TRUE(Sfr() & FX_SFR_GO);
    fx_execute(10);
    EXPECT_EQ(Reg(0), 0);
    EXPECT_FALSE(Sfr() & (FX_SFR_ALT1 | FX_SFR_GO));
}

TEST_F(FxTest, SingleStepsReachTheStateOfOneRun)
{
    // A program with prefixes, a delay slot and flags: stepping it one
    // instruction per fx_execute must give what one run gives.
    const char *program = "3d 3e f3 10 00 a4 03 21 14 3d 9f 05 02 3d 96 b4 12 3d 53 00 01";
    Code(Hex(program));
    SetReg(0, 0x8000);
    SetReg(6, 7);
    Start(CODE_START, 1000);
    FxVisibleState whole;
    fx_get_visible_state(&whole);
    const std::vector<uint8> wholeRegisters = Registers;

    fx_reset(&Init);
    Code(Hex(program));
    SetReg(0, 0x8000);
    SetReg(6, 7);
    Start(CODE_START, 1);
    int32 steps = 1;
    while ((Sfr() & FX_SFR_GO) && steps < 100) {
        fx_execute(1);
        steps++;
    }
    FxVisibleState stepped;
    fx_get_visible_state(&stepped);
    EXPECT_EQ(std::memcmp(&whole, &stepped, sizeof whole), 0);
    EXPECT_EQ(Registers, wholeRegisters);
    EXPECT_GT(steps, 10);
}

TEST_F(FxTest, StopClearsGoRaisesTheIrqUnlessMaskedAndLeavesANop)
{
    Run("3e 4e");  // nothing of note, then STOP
    EXPECT_EQ(Sfr() & (FX_SFR_GO | FX_SFR_IRQ), FX_SFR_IRQ);
    EXPECT_EQ(fx_get_pipe(), 0x01);

    fx_reset(&Init);
    Registers[FX_REG_CFGR] = 0x80;
    Run("01");
    EXPECT_EQ(Sfr() & (FX_SFR_GO | FX_SFR_IRQ), 0);
}

TEST_F(FxTest, BankTablesFollowTheBankCounts)
{
    const uint8 *rom = Rom.data();
    EXPECT_EQ(Fx.BankTable[0x45], rom + 0x50000);
    EXPECT_EQ(Fx.BankTable[0x65], rom + 0x50000);
    EXPECT_EQ(Fx.BankTable[0x05], rom + ROM_VIEW + 5 * 0x10000);
    EXPECT_EQ(Fx.BankTable[0x85], Fx.BankTable[0x05]);
    EXPECT_EQ(Fx.BankTable[0x71], Ram.data() + 0x10000);
    EXPECT_EQ(Fx.BankTable[0x73], Ram.data() + 0x10000);
    EXPECT_EQ(Fx.BankTable[0xC5], Fx.BankTable[0x45]);

    // An image under 32 KiB counts no banks: every bank still addresses
    // a whole window inside the buffer.
    for (uint32 count : {0u, 1u, 3u, 0x40u}) {
        SCOPED_TRACE(count);
        Init.RomBanks = count;
        fx_reset(&Init);
        for (uint32 b = 0; b < 256; b++) {
            const uint8 *bank = Fx.BankTable[b];
            const bool inRom = bank >= rom && bank + 0x10000 <= rom + Rom.size();
            const bool inRam = bank >= Ram.data() && bank + 0x10000 <= Ram.data() + Ram.size();
            ASSERT_TRUE(inRom || inRam) << "bank " << b;
        }
    }
}

TEST_F(FxTest, RomBankAndBufferFollowRombAndR14)
{
    Rom[0x50000 + 0x1234] = 0x5A;   // bank 45
    Rom[ROM_VIEW + 0x1234] = 0x11;  // bank 00
    Rom[ROM_VIEW + 0x1235] = 0x22;
    // IWT R14 (loads the buffer from bank 0); GETB; ROMB to 45; GETB still
    // gives the old byte; INC R14 and DEC R14 reload it from bank 45.
    SetReg(1, 0x45);
    Run("fe 34 12 ef b1 3f df 14 ef de ee 17 ef");
    EXPECT_EQ(Reg(0), 0x11);
    EXPECT_EQ(Reg(4), 0x11);
    EXPECT_EQ(Reg(7), 0x5A);
    EXPECT_EQ(Registers[FX_REG_ROMBR], 0x45);
}

TEST_F(FxTest, TheGetbFamilyReadsTheRomBuffer)
{
    struct GetCase {
        const char *Name;
        const char *Code;  // after R14 was set to 9000 (byte 85)
        uint16 R0;
    };
    constexpr GetCase CASES[] = {
        {"getb", "ef", 0x0085},
        {"getbh", "3d ef", 0x8534},
        {"getbl", "3e ef", 0x1285},
        {"getbs", "3f ef", 0xFF85},
        // Any write of R14 reloads the buffer: here ADD with TO R14 makes it 9001.
        {"to r14 reloads", "1e 51 ef", 0x0042},
    };
    for (const GetCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        fx_reset(&Init);
        Rom[ROM_VIEW + 0x9000] = 0x85;
        Rom[ROM_VIEW + 0x9001] = 0x42;
        SetReg(14, 0x9000);
        SetReg(0, 0x1234);
        SetReg(1, 0x7DCD);  // 1234 + 7DCD = 9001
        Run(c.Code);
        EXPECT_EQ(Reg(0), c.R0);
    }
}

TEST_F(FxTest, WritesToR15RunTheDelaySlotFirst)
{
    struct JumpCase {
        const char *Name;
        const char *Code;
        uint16 Start;
    };
    // Each program runs D5 (INC R5) in its delay slot, skips D6 (INC R6) and
    // lands on D7 (INC R7) and the STOP after it at the target.
    constexpr JumpCase CASES[] = {
        {"ibt r15 jumps to ff80", "af 80 d5 d6 00", 0x8000},
        {"iwt r15", "ff 80 ff d5 d6 00", 0x8000},
        {"jmp r8", "98 d5 d6 00", 0x8000},
        {"move r15", "28 1f d5 d6 00", 0x8000},
        {"add to r15", "1f 50 d5 d6 00", 0x8000},
    };
    for (const JumpCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        fx_reset(&Init);
        std::fill(Rom.begin() + ROM_VIEW, Rom.begin() + ROM_VIEW + 0x10000, 0);
        Code(Hex(c.Code), c.Start);
        Code(Hex("d7 00 01"), 0xFF80);
        SetReg(8, 0xFF80);
        SetReg(0, 0x7FC0);  // R0 + R0 = FF80
        Start(c.Start);
        EXPECT_EQ(Reg(5), 1) << "the delay slot ran";
        EXPECT_EQ(Reg(6), 0) << "the byte after the delay slot was skipped";
        EXPECT_EQ(Reg(7), 1) << "the target ran";
    }
}

TEST_F(FxTest, BranchesTakeTheirConditionsAndADelaySlot)
{
    struct BranchCase {
        uint8 Opcode;
        uint16 Flags;
        bool Taken;
    };
    constexpr uint16 Z = FX_SFR_Z, C = FX_SFR_CY, S = FX_SFR_S, V = FX_SFR_OV;
    constexpr BranchCase CASES[] = {
        {0x05, 0, true},     {0x06, S | V, true}, {0x06, S, false},   {0x07, S, true},
        {0x07, V | S, false}, {0x08, 0, true},     {0x08, Z, false},   {0x09, Z, true},
        {0x09, 0, false},    {0x0A, 0, true},     {0x0A, S, false},   {0x0B, S, true},
        {0x0C, 0, true},     {0x0C, C, false},    {0x0D, C, true},    {0x0D, 0, false},
        {0x0E, 0, true},     {0x0E, V, false},    {0x0F, V, true},    {0x0F, 0, false},
    };
    for (const BranchCase &c : CASES) {
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << (int)c.Opcode << " flags " << c.Flags);
        fx_reset(&Init);
        // Branch at 8000 over D6 to D7: the delay slot D5 runs either way.
        Code({c.Opcode, 0x02, 0xD5, 0xD6, 0xD7, 0x00, 0x01});
        Start(CODE_START, 100, c.Flags);
        EXPECT_EQ(Reg(5), 1);
        EXPECT_EQ(Reg(6), c.Taken ? 0 : 1);
        EXPECT_EQ(Reg(7), 1);
    }
}

TEST_F(FxTest, ABackwardBranchAndAPrefixBeforeABranch)
{
    // BRA -2 at 8000 comes back to itself after its delay slot, for ever:
    // the budget ends it (the NOP in the pipe, then three times BRA, INC R5).
    Code(Hex("05 fe d5"));
    Start(CODE_START, 7);
    EXPECT_EQ(Reg(5), 3);
    EXPECT_TRUE(Sfr() & FX_SFR_GO);

    // ALT1 then BRA: the delay slot (72) runs from page 1 as BIC R2.
    fx_reset(&Init);
    SetReg(0, 0xFFFF);
    SetReg(2, 0x00FF);
    Run("3d 05 01 72");
    EXPECT_EQ(Reg(0), 0xFF00);
}

TEST_F(FxTest, TheProgramCounterWrapsInsideItsBank)
{
    Code(Hex("d5"), 0xFFFF);
    Code(Hex("d6 00 01"), 0x0000);
    Start(0xFFFF);
    EXPECT_EQ(Reg(5), 1);
    EXPECT_EQ(Reg(6), 1);
    EXPECT_EQ(Reg(15), 0x0003);
}

TEST_F(FxTest, R15AsAnOperandIsTheAddressAfterTheOpcode)
{
    // ADD R15 at 8000 adds 8001; SM (3000),R15 at 8002 stores 8003.
    Run("5f 3e ff 00 30");
    EXPECT_EQ(Reg(0), 0x8001);
    EXPECT_EQ(Ram[0x3000], 0x03);
    EXPECT_EQ(Ram[0x3001], 0x80);
}

TEST_F(FxTest, ColoursFollowThePlotOptions)
{
    struct ColourCase {
        const char *Name;
        uint8 Por, Byte, Before, After;
    };
    constexpr ColourCase CASES[] = {
        {"plain", 0x00, 0xA5, 0x50, 0xA5},
        {"high nibble", 0x04, 0xA5, 0x50, 0xAA},
        {"freeze high", 0x08, 0xA5, 0x50, 0x55},
        {"both", 0x0C, 0xA5, 0x50, 0x5A},
    };
    for (const ColourCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        fx_reset(&Init);
        // COLOR Before; CMODE Por; COLOR Byte; and the same through GETC.
        Rom[ROM_VIEW + 0x9000] = c.Byte;
        SetReg(1, c.Before);
        SetReg(2, c.Por);
        SetReg(3, c.Byte);
        Code({0xB1, 0x4E, 0xB2, 0x3D, 0x4E, 0xB3, 0x4E, 0x00, 0x01});
        Start(CODE_START);
        EXPECT_EQ(fx_get_colour(), c.After) << "COLOR";
        fx_reset(&Init);
        SetReg(1, c.Before);
        SetReg(2, c.Por);
        Code({0xB1, 0x4E, 0xB2, 0x3D, 0x4E, 0xFE, 0x00, 0x90, 0xDF, 0x00, 0x01});
        Start(CODE_START);
        EXPECT_EQ(fx_get_colour(), c.After) << "GETC";
        EXPECT_EQ(fx_get_plot_option(), 0) << "STOP clears POR";
    }
}

TEST_F(FxTest, CacheBaseLinesAndTheirStarts)
{
    // Line flags from the main CPU's writes of a line's last byte.
    fx_note_cache_write(0x3100);
    EXPECT_EQ(Fx.CacheLineFlags, 0u);
    fx_note_cache_write(0x310F);
    EXPECT_EQ(Fx.CacheLineFlags, 1u << 16);
    fx_note_cache_write(0x32FF);
    EXPECT_EQ(Fx.CacheLineFlags, 1u << 16 | 1u << 15);
    fx_clear_cache();
    EXPECT_EQ(Fx.CacheLineFlags, 0u);

    // CACHE at 8123: the line of the byte after it.
    Code(Hex("02 02 00 01"), 0x8123);
    Start(0x8123);
    EXPECT_EQ(Fx.Cbr, 0x8120u);
    EXPECT_EQ(Fx.CacheActive, 1);
    EXPECT_EQ(ReadLe16(&Registers[FX_REG_CBR]), 0x8120);
    // A CACHE in the same line keeps the line flags; another line clears them.
    fx_note_cache_write(0x32FF);
    Code(Hex("02 00 01"), 0x8125);
    Start(0x8125);
    EXPECT_EQ(Fx.CacheLineFlags, 1u << 15);
    Code(Hex("02 00 01"), 0x8135);
    Start(0x8135);
    EXPECT_EQ(Fx.Cbr, 0x8130u);
    EXPECT_EQ(Fx.CacheLineFlags, 0u);

    // Inside the cache range a start needs neither a ROM bank nor RON.
    fx_reset(&Init);
    Code(Hex("02 00 01"), 0x8000);
    Start(0x8000);
    EXPECT_EQ(Fx.Cbr, 0x8000u);
    Code(Hex("d5 00 01"), 0x8100);
    Registers[FX_REG_PBR] = 0x65;
    Rom[0x50000 + 0x8100] = 0xD5;
    Rom[0x50000 + 0x8101] = 0x00;
    SetReg(15, 0x8100);
    SetSfr(FX_SFR_GO);
    fx_execute(10);
    EXPECT_EQ(Reg(5), 1);
    fx_clear_cache();
    EXPECT_EQ(Fx.Cbr, 0u);
    SetSfr(FX_SFR_GO);
    SetReg(15, 0x8100);
    WriteLe16(&Registers[FX_REG_CBR], 0x8000);
    EXPECT_EQ(fx_execute(10), 0);
    EXPECT_EQ(Reg(5), 1);
}

TEST_F(FxTest, CodeTheMainCpuWroteIntoTheCacheRunsFromThere)
{
    // With GO clear the cache base is 0: $3100 holds address 0000.
    const std::vector<uint8> code = Hex("f1 ff 7f f0 01 80 21 3d 50 00 01");
    for (size_t i = 0; i < 16; i++) {
        Registers[0x100 + i] = i < code.size() ? code[i] : 0;
        fx_note_cache_write((uint16)(0x3100 + i));
    }
    EXPECT_TRUE(fx_start_in_filled_cache());
    SetReg(15, 0x0000);
    SetSfr(FX_SFR_GO);
    Registers[FX_REG_SCMR] = 0;  // no ROM or RAM for the chip
    fx_execute(100);
    EXPECT_EQ(Reg(1), 0x0000);   // 7FFF + 8001
    EXPECT_EQ(Sfr() & (FX_SFR_Z | FX_SFR_CY), FX_SFR_Z | FX_SFR_CY);
    EXPECT_FALSE(Sfr() & FX_SFR_GO);
}

TEST_F(FxTest, LjmpSetsTheCacheBaseEveryTime)
{
    // LJMP (R8) with R8 = 3 and Sreg R1 = 1234, twice to the same line.
    Rom[ROM_VIEW + 3 * 0x10000 + 0x1234] = 0x00;
    Rom[ROM_VIEW + 3 * 0x10000 + 0x1235] = 0x01;
    SetReg(8, 3);
    SetReg(1, 0x1234);
    Code(Hex("21 3d 98 01"));
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        fx_note_cache_write(0x32FF);
        Registers[FX_REG_PBR] = 0;
        Start(CODE_START);
        EXPECT_EQ(Registers[FX_REG_PBR], 3);
        EXPECT_EQ(Fx.Cbr, 0x1230u);
        EXPECT_EQ(Fx.CacheLineFlags, 0u);
        EXPECT_EQ(Fx.CacheActive, 1);
        EXPECT_FALSE(Sfr() & FX_SFR_GO);
    }
}

TEST_F(FxTest, ABreakpointStopsTheRunWithAnError)
{
    Code(Hex("d5 d5 d5 d5 d5 d5 d5 d5 00 01"));
    fx_set_breakpoint(0x8005);
    EXPECT_EQ(Start(CODE_START, 100), -1);
    EXPECT_EQ(fx_get_error(), -1);
    EXPECT_EQ(Reg(15), 0x8005);
    EXPECT_EQ(Reg(5), 4);
    fx_clear_breakpoint();
    EXPECT_EQ(fx_execute(100), 100);
    EXPECT_EQ(fx_get_error(), 0);
    EXPECT_EQ(Reg(5), 8);
}

TEST_F(FxTest, AStepRunsOneInstructionOfAnyLength)
{
    // NOP (the pipe), IWT R3 (3 bytes), IBT R4 (2), INC R5 (1).
    Code(Hex("f3 34 12 a4 05 d5 00 01"));
    SetReg(15, CODE_START);
    SetSfr(FX_SFR_GO);
    Scmr() = FX_SCMR_RON;
    EXPECT_EQ(fx_step(100), 1);  // the NOP
    EXPECT_EQ(fx_step(100), 1);
    EXPECT_EQ(Reg(3), 0x1234);
    EXPECT_EQ(Reg(4), 0);
    EXPECT_EQ(fx_step(100), 1);
    EXPECT_EQ(Reg(4), 5);
    EXPECT_EQ(Reg(5), 0);
    EXPECT_EQ(fx_step(100), 1);
    EXPECT_EQ(Reg(5), 1);
}

TEST_F(FxTest, DisassemblyOfThePipe)
{
    struct LineCase {
        const char *Name;
        const char *Code;
        int32 Steps;       // instructions run before the line is taken
        uint16 Start;
        const char *Line;
    };
    constexpr LineCase CASES[] = {
        {"bge", "01 06 10", 1, 0x8000, "00:8001 06 10    bge $8013"},
        {"blt", "01 07 fe", 1, 0x8000, "00:8001 07 fe    blt $8001"},
        {"lms on page 1", "3d a3 20", 1, 0x8000, "00:8001 a3 20    lms r3,($0040)"},
        {"lms on page 3", "3f a3 20", 1, 0x8000, "00:8001 a3 20    lms r3,($0040)"},
        {"sms", "3e a3 20", 1, 0x8000, "00:8001 a3 20    sms ($0040),r3"},
        {"ibt", "01 a3 20", 1, 0x8000, "00:8001 a3 20    ibt r3,#$20"},
        {"iwt", "01 f3 34 12", 1, 0x8000, "00:8001 f3 34 12 iwt r3,#$1234"},
        {"sm", "3e f3 34 12", 1, 0x8000, "00:8001 f3 34 12 sm ($1234),r3"},
        {"move after with", "25 13", 1, 0x8000, "00:8001 13       move r3,r5"},
        {"moves after with", "25 b3", 1, 0x8000, "00:8001 b3       moves r5,r3"},
        {"to without with", "01 13", 1, 0x8000, "00:8001 13       to r3"},
        {"alt1 page", "3d 4c", 1, 0x8000, "00:8001 4c       rpix"},
        {"bic #", "3f 75", 1, 0x8000, "00:8001 75       bic #5"},
        {"div2", "3d 96", 1, 0x8000, "00:8001 96       div2"},
        {"getbs", "3f ef", 1, 0x8000, "00:8001 ef       getbs"},
        {"romb", "3f df", 1, 0x8000, "00:8001 df       romb"},
        {"stw", "01 3b", 1, 0x8000, "00:8001 3b       stw (r11)"},
        {"ljmp", "3d 9d", 1, 0x8000, "00:8001 9d       ljmp (r13)"},
        {"link", "01 94", 1, 0x8000, "00:8001 94       link #4"},
    };
    for (const LineCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        fx_reset(&Init);
        Code(Hex(c.Code), c.Start);
        // The NOP in the pipe, then the steps.
        Start(c.Start, 1 + c.Steps);
        EXPECT_EQ(Disassembly(), c.Line);
    }
}

TEST_F(FxTest, TheOpcodeMapGivesEveryInstructionItsLengthAndAShortLine)
{
    for (uint32 page = 0; page < 4; page++)
        for (uint32 op = 0; op < 256; op++) {
            SCOPED_TRACE(testing::Message() << "page " << page << " opcode " << std::hex << op);
            const FxInstr instr = FxDecode(page, op);
            const FxInstrInfo &info = FxInfo(instr);
            char text[FX_DISASSEMBLY_SIZE];
            FxInstructionView view{0x7F, 0xFFFE, 0xFFFF, page, (uint8)op, 0xFF, 0xFF, false, 15, 15};
            fx_disassemble_view(view, text);
            EXPECT_LE(std::strlen(text), FX_DISASSEMBLY_SIZE - 1);
            EXPECT_EQ(std::string(text).substr(17, 2), std::string(info.Text).substr(0, 2));

            // The handler moves R15 past exactly the bytes the map says,
            // unless it writes R15 itself.
            const uint32 n = op & 0xF;
            const bool writesR15 = instr == FxInstr::Jmp || instr == FxInstr::Ljmp ||
                                   ((instr == FxInstr::Ibt || instr == FxInstr::Iwt || instr == FxInstr::Lms ||
                                     instr == FxInstr::Lm) && n == 15);
            if (writesR15)
                continue;
            fx_reset(&Init);
            Scmr() = FX_SCMR_RON | FX_SCMR_RAN;
            fx_load_registers();
            Code({0x01, 0x00, 0x00}, 0x8001);  // operands: a branch goes 1 byte further
            Fx.R[12] = 1;                      // LOOP does not jump
            Fx.R[15] = 0x8001;
            Fx.Pipe = (uint8)op;
            Fx.Sfr = page << 8;
            fx_run_one();
            EXPECT_EQ(Fx.R[15], 0x8001u + info.Length);
        }
}
