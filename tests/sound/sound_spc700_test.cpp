// Sound CPU: reset state, instruction results and flags, the I/O page rules,
// the boot program's transfer protocol, timers and the idle-loop skip.
#include <gtest/gtest.h>

#include "apu.h"
#include "keep_globals.h"
#include "cpu.h"
#include "settings.h"

#include <vector>

namespace {

class SoundCpu : public ::testing::Test {
protected:
    // The sound memory stays allocated for the binary; the settings return.
    KeepGlobals Kept{Keep(Settings), Keep(APURAMInitialValue)};
    void SetUp() override
    {
        SetDefaultSettings();
        Settings.CyclesPerLine = 1368;
        APURAMInitialValue = 0xFF;
        SoundCpuState.CycleUnit = 14;
        ASSERT_TRUE(AllocateSoundMemory());
        ResetSoundUnit();
        Interp.CpuExecuting = 1;
    }
    uint8 *Ram() { return SoundCpuState.Ram; }
    // Places code at $0200 and starts the CPU there.
    void Load(std::vector<uint8> code, uint16 at = 0x0200)
    {
        for (size_t i = 0; i < code.size(); i++)
            Ram()[(uint16)(at + i)] = code[i];
        SoundCpuState.PcPtr = Ram() + at;
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; i++)
            SoundCpuStep();
    }
    uint16 Pc() { return (uint16)(SoundCpuState.PcPtr - Ram()); }
    uint8 Packed()
    {
        PackSoundCpuRegisters();
        return SoundCpuState.P;
    }
};

TEST_F(SoundCpu, ResetFillsRamAndMapsBootRom)
{
    for (uint32 a = 0; a < 0xFFC0; a++) {
        if (a == 0xF1)
            continue;
        ASSERT_EQ(Ram()[a], 0xFF) << "address " << a;
    }
    EXPECT_EQ(Ram()[0xF1], 0x80);
    EXPECT_EQ(0, std::memcmp(Ram() + 0xFFC0, SoundCpuBootRom, 64));
    EXPECT_EQ(Pc(), 0xFFC0);
    EXPECT_EQ(SoundCpuState.S, 0xFF);
    EXPECT_EQ(SoundCpuCycleTable[0x9E], 12u * 14u);
    EXPECT_EQ(SoundCpuCycleTable[0xDA], 4u * 14u);
}

TEST_F(SoundCpu, CycleUnitChangeTakesEffectAtNextReset)
{
    SoundCpuState.CycleUnit = 30;
    EXPECT_EQ(SoundCpuCycleTable[0x00], 28u);
    ResetSoundUnit();
    EXPECT_EQ(SoundCpuCycleTable[0x00], 60u);
    EXPECT_EQ(SoundCpuState.TwoCycleUnits, 60u);
}

// ADC, SBC and CMP on the accumulator: value, C, V, Z, N.
TEST_F(SoundCpu, AccumulatorArithmeticFlags)
{
    struct Case { const char *name; uint8 op; uint8 a, operand, carryIn; uint8 result, c, v, z, n; };
    static constexpr Case cases[] = {
        {"adc simple", 0x88, 0x10, 0x20, 0, 0x30, 0, 0, 0, 0},
        {"adc carry in", 0x88, 0x10, 0x20, 1, 0x31, 0, 0, 0, 0},
        {"adc carry out zero", 0x88, 0xFF, 0x01, 0, 0x00, 1, 0, 1, 0},
        {"adc signed overflow", 0x88, 0x7F, 0x01, 0, 0x80, 0, 1, 0, 1},
        {"adc negative overflow", 0x88, 0x80, 0x80, 0, 0x00, 1, 1, 1, 0},
        {"sbc no borrow", 0xA8, 0x50, 0x10, 1, 0x40, 1, 0, 0, 0},
        {"sbc borrow in", 0xA8, 0x50, 0x10, 0, 0x3F, 1, 0, 0, 0},
        {"sbc borrow out", 0xA8, 0x10, 0x20, 1, 0xF0, 0, 0, 0, 1},
        {"sbc overflow", 0xA8, 0x80, 0x01, 1, 0x7F, 1, 1, 0, 0},
        {"sbc zero", 0xA8, 0x42, 0x42, 1, 0x00, 1, 0, 1, 0},
        {"cmp equal", 0x68, 0x42, 0x42, 0, 0x42, 1, 0, 1, 0},
        {"cmp below", 0x68, 0x10, 0x20, 1, 0x10, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        Load({c.op, c.operand});
        SoundCpuState.A = c.a;
        SoundCpuState.Carry = c.carryIn;
        SoundCpuState.Overflow = 0;
        Steps(1);
        const uint8 p = Packed();
        EXPECT_EQ(SoundCpuState.A, c.result) << c.name;
        EXPECT_EQ(p & 1, c.c) << c.name;
        EXPECT_EQ((p >> 6) & 1, c.v) << c.name;
        EXPECT_EQ((p >> 1) & 1, c.z) << c.name;
        EXPECT_EQ(p >> 7, c.n) << c.name;
        EXPECT_EQ(Pc(), 0x0202) << c.name;
    }
}

TEST_F(SoundCpu, DivideAndMultiplyEdges)
{
    Load({0x9E});   // DIV YA,X
    SoundCpuState.Y = 0x12; SoundCpuState.A = 0x34; SoundCpuState.X = 0;
    Steps(1);
    EXPECT_EQ(SoundCpuState.A, 0xFF);
    EXPECT_EQ(SoundCpuState.Y, 0xFF);
    EXPECT_EQ(SoundCpuState.Overflow, 1);

    Load({0x9E});
    SoundCpuState.Y = 0xFF; SoundCpuState.A = 0xFF; SoundCpuState.X = 1;
    Steps(1);
    EXPECT_EQ(SoundCpuState.A, 0xFF);
    EXPECT_EQ(SoundCpuState.Y, 0x00);
    EXPECT_EQ(SoundCpuState.Overflow, 1);

    Load({0x9E});
    SoundCpuState.Y = 0x01; SoundCpuState.A = 0x00; SoundCpuState.X = 3;  // 256 / 3
    Steps(1);
    EXPECT_EQ(SoundCpuState.A, 85);
    EXPECT_EQ(SoundCpuState.Y, 1);
    EXPECT_EQ(SoundCpuState.Overflow, 0);

    Load({0xCF});   // MUL YA
    SoundCpuState.Y = 0; SoundCpuState.A = 0x55;
    Steps(1);
    EXPECT_EQ(Packed() & SPC_FLAG_ZERO, SPC_FLAG_ZERO);
    Load({0xCF});
    SoundCpuState.Y = 0x10; SoundCpuState.A = 0x10;  // $0100
    Steps(1);
    EXPECT_EQ(SoundCpuState.Y, 0x01);
    EXPECT_EQ(SoundCpuState.A, 0x00);
    EXPECT_EQ(Packed() & (SPC_FLAG_ZERO | SPC_FLAG_NEGATIVE), 0);
}

TEST_F(SoundCpu, WordOperations)
{
    // MOVW dp,YA at $FF wraps within the page.
    Load({0xDA, 0xFF});
    SoundCpuState.A = 0x11; SoundCpuState.Y = 0x22;
    Steps(1);
    EXPECT_EQ(Ram()[0xFF], 0xFF) << "timer counter write is ignored";
    Load({0x40, 0xDA, 0xFF});   // SETP; MOVW $FF,YA on page 1
    Steps(2);
    EXPECT_EQ(Ram()[0x1FF], 0x11);
    EXPECT_EQ(Ram()[0x100], 0x22);

    // ADDW / SUBW / CMPW / INCW.
    Load({0x20, 0x7A, 0x10, 0x9A, 0x10, 0x5A, 0x10, 0x3A, 0x12});
    Ram()[0x10] = 0x01; Ram()[0x11] = 0x80;  // $8001
    Ram()[0x12] = 0xFF; Ram()[0x13] = 0xFF;
    SoundCpuState.A = 0xFF; SoundCpuState.Y = 0x7F;    // $7FFF
    Steps(2);   // CLRP; ADDW -> $0000 carry
    EXPECT_EQ(SoundCpuState.A, 0x00);
    EXPECT_EQ(SoundCpuState.Y, 0x00);
    EXPECT_EQ(SoundCpuState.Carry, 1);
    EXPECT_EQ(Packed() & SPC_FLAG_ZERO, SPC_FLAG_ZERO);
    Steps(1);   // SUBW: 0 - $8001 = $7FFF with borrow
    EXPECT_EQ(SoundCpuState.Y, 0x7F);
    EXPECT_EQ(SoundCpuState.A, 0xFF);
    EXPECT_EQ(SoundCpuState.Carry, 0);
    Steps(1);   // CMPW $7FFF vs $8001: below
    EXPECT_EQ(SoundCpuState.Carry, 0);
    Steps(1);   // INCW $FFFF -> 0
    EXPECT_EQ(Ram()[0x12], 0);
    EXPECT_EQ(Ram()[0x13], 0);
    EXPECT_EQ(Packed() & SPC_FLAG_ZERO, SPC_FLAG_ZERO);
}

TEST_F(SoundCpu, IoPageRules)
{
    // Timer counter read clears, write is ignored.
    Ram()[0xFD] = 0x07;
    Load({0xE4, 0xFD, 0xC4, 0xFD, 0xE4, 0xFD});
    Steps(1);
    EXPECT_EQ(SoundCpuState.A, 0x07);
    EXPECT_EQ(Ram()[0xFD], 0x00);
    SoundCpuState.A = 0x09;
    Steps(1);
    EXPECT_EQ(Ram()[0xFD], 0x00);

    // Timer target 0 means 256.
    Load({0x8F, 0x00, 0xFA, 0x8F, 0x01, 0xFB});
    Steps(2);
    EXPECT_EQ(SoundUnitState.TimerTarget[0], 256);
    EXPECT_EQ(SoundUnitState.TimerTarget[1], 1);

    // Output ports go to OutPorts, RAM keeps the main CPU's byte.
    MainCpuWriteSoundPort(0x2140, 0x5A);
    Load({0x8F, 0x99, 0xF4, 0xE4, 0xF4});
    Steps(2);
    EXPECT_EQ(SoundUnitState.OutPorts[0], 0x99);
    EXPECT_EQ(SoundCpuState.A, 0x5A);
    EXPECT_EQ(MainCpuReadSoundPort(0x2144), 0x99);

    // Page 1: direct page $F4 is plain RAM; absolute $00F4 is still the port.
    Ram()[0x1F4] = 0x33;
    Load({0x40, 0xE4, 0xF4, 0xE5, 0xF4, 0x00});
    SoundCpuState.WaitAddress1 = nullptr;
    Steps(2);
    EXPECT_EQ(SoundCpuState.A, 0x33);
    EXPECT_EQ(SoundCpuState.WaitAddress1, nullptr);
    Steps(1);
    EXPECT_EQ(SoundCpuState.A, 0x5A);
    EXPECT_EQ(SoundCpuState.WaitAddress1, Ram() + 0x0203);
}

TEST_F(SoundCpu, BootRomShadowAndVectors)
{
    // A write under the shown ROM lands in the shadow only.
    Load({0xC5, 0xC0, 0xFF});
    SoundCpuState.A = 0x42;
    Steps(1);
    EXPECT_EQ(Ram()[0xFFC0], SoundCpuBootRom[0]);
    EXPECT_EQ(SoundUnitState.RamUnderRom[0], 0x42);
    WriteSoundControlPort(0x00);
    EXPECT_EQ(Ram()[0xFFC0], 0x42);
    WriteSoundControlPort(0x80);
    EXPECT_EQ(Ram()[0xFFC0], SoundCpuBootRom[0]);
    WriteSoundControlPort(0x80);   // already shown: the shadow is kept
    EXPECT_EQ(SoundUnitState.RamUnderRom[0], 0x42);

    // TCALL 0 jumps through $FFDE of the shadow (the boot ROM's own bytes).
    Load({0x01});
    Steps(1);
    EXPECT_EQ(Pc(), SoundCpuBootRom[0x1E] | (SoundCpuBootRom[0x1F] << 8));
    EXPECT_EQ(Ram()[0x1FF], 0x02);
    EXPECT_EQ(Ram()[0x1FE], 0x01);
    Load({0x6F}, 0x0300);   // RET
    Steps(1);
    EXPECT_EQ(Pc(), 0x0201);
    EXPECT_EQ(SoundCpuState.S, 0xFF);
}

TEST_F(SoundCpu, OperandFetchWrapsAtTopOfRam)
{
    WriteSoundControlPort(0x00);
    Ram()[0xFFFF] = 0xE5;   // MOV A,!abs with its operand at $0000-$0001
    Ram()[0x0000] = 0x34;
    Ram()[0x0001] = 0x12;
    Ram()[0x1234] = 0x77;
    SoundCpuState.PcPtr = Ram() + 0xFFFF;
    Steps(1);
    EXPECT_EQ(SoundCpuState.A, 0x77);
    EXPECT_EQ(Pc(), 0x0002);
}

// The boot program's transfer protocol, driven from the main-CPU side.
TEST_F(SoundCpu, BootProgramReceivesABlockAndJumps)
{
    auto run = [&](int n) { Steps(n); };
    run(2000);   // the zero-page clear, then the ready signature
    ASSERT_EQ(MainCpuReadSoundPort(0x2140), 0xAA);
    ASSERT_EQ(MainCpuReadSoundPort(0x2141), 0xBB);
    const uint8 payload[] = {0xE8, 0x5C, 0xC4, 0xF5, 0x2F, 0xFE};   // MOV A,#$5C; MOV $F5,A; BRA *
    MainCpuWriteSoundPort(0x2142, 0x00);
    MainCpuWriteSoundPort(0x2143, 0x03);   // destination $0300
    MainCpuWriteSoundPort(0x2141, 0x01);
    MainCpuWriteSoundPort(0x2140, 0xCC);
    for (int i = 0; i < 1000 && MainCpuReadSoundPort(0x2140) != 0xCC; i++)
        run(1);
    ASSERT_EQ(MainCpuReadSoundPort(0x2140), 0xCC);
    for (uint8 i = 0; i < sizeof payload; i++) {
        MainCpuWriteSoundPort(0x2141, payload[i]);
        MainCpuWriteSoundPort(0x2140, i);
        int guard = 0;
        while (MainCpuReadSoundPort(0x2140) != i && guard++ < 1000)
            run(1);
        ASSERT_EQ(MainCpuReadSoundPort(0x2140), i) << "byte " << (int)i;
    }
    // End: jump to $0300.
    MainCpuWriteSoundPort(0x2142, 0x00);
    MainCpuWriteSoundPort(0x2143, 0x03);
    MainCpuWriteSoundPort(0x2141, 0x00);
    MainCpuWriteSoundPort(0x2140, (uint8)(sizeof payload + 2));
    run(100);
    EXPECT_EQ(0, std::memcmp(Ram() + 0x300, payload, sizeof payload));
    EXPECT_EQ(SoundUnitState.OutPorts[1], 0x5C);
}

TEST_F(SoundCpu, TimersStepByLineAndCatchUp)
{
    // Timer 2 with target 3: 1 tick leaving 1, 1 leaving 2, 2 leaving 0.
    Ram()[0xFC] = 3;
    WriteSoundControlPort(0x04);
    const uint8 expect[] = {1, 2, 4};
    for (int line = 0; line < 3; line++) {
        StepSoundTimersForLine(2);
        EXPECT_EQ(Ram()[0xFF], expect[line]) << "line " << line;
    }
    EXPECT_EQ(SoundUnitState.TimerCount[2], 0);

    // Timer 0 with target 2 ticks on every second odd line.
    Ram()[0xFA] = 2;
    WriteSoundControlPort(0x05);
    WriteSoundControlPort(0x05);   // already running: not restarted
    for (uint32 line = 1; line <= 8; line++)
        StepSoundTimersForLine(line);
    EXPECT_EQ(Ram()[0xFD], 2);
    WriteSoundControlPort(0x04);
    WriteSoundControlPort(0x05);   // restart clears the counter
    EXPECT_EQ(Ram()[0xFD], 0);

    // Counter wraps from $0F to $00.
    Ram()[0xFF] = 0x0F;
    Ram()[0xFC] = 1;
    WriteSoundControlPort(0x00);
    WriteSoundControlPort(0x04);
    Ram()[0xFF] = 0x0F;
    SoundUnitState.TimerCount[2] = 0;
    SoundUnitState.TimerTarget[2] = 4;
    StepSoundTimersForLine(2);
    EXPECT_EQ(Ram()[0xFF], 0x00);

    // A zero target (restored record) can neither hang nor divide by zero.
    SoundUnitState.TimerTarget[2] = 0;
    for (int i = 0; i < 200; i++)
        StepSoundTimersForLine(2);
    SoundCpuState.TimerCatchUpPosition = -1000000000;
    CpuState.Cycles = 0;
    CatchUpSoundTimers();
    EXPECT_GT(SoundCpuState.TimerCatchUpPosition, 0);
}

TEST_F(SoundCpu, CatchUpPositionDoesNotWrap)
{
    for (int i = 0; i < 20000; i++)
        SoundLineEndCycles();
    EXPECT_LT(SoundCpuState.TimerCatchUpPosition, 0);
    EXPECT_GE(SoundCpuState.TimerCatchUpPosition, INT32_MIN / 2);
}

TEST_F(SoundCpu, ControlPortClearsInputPorts)
{
    MainCpuWriteSoundPort(0x2140, 1);
    MainCpuWriteSoundPort(0x2141, 2);
    MainCpuWriteSoundPort(0x2142, 3);
    SoundUnitState.OutPorts[0] = 9;
    WriteSoundControlPort(0x10);
    EXPECT_EQ(Ram()[0xF4], 0);
    EXPECT_EQ(Ram()[0xF5], 0);
    EXPECT_EQ(Ram()[0xF6], 3);
    EXPECT_EQ(MainCpuReadSoundPort(0x2140), 9);
}

TEST_F(SoundCpu, IdleLoopSkipNeedsQuietPasses)
{
    Settings.IdleLoopSkipEnabled = 1;
    Ram()[0xF4] = 0;
    Load({0xE4, 0xF4, 0xF0, 0xFC});   // loop: MOV A,$F4; BEQ loop
    SoundCpuState.WaitCounter = 5;
    SoundCpuState.Executing = 1;
    int passes = 0;
    while (SoundCpuState.Executing && passes < 10) {
        Steps(2);
        passes++;
    }
    EXPECT_EQ(passes, 3);   // 5 -> 1 -> 0 -> stop
    EXPECT_EQ(SoundCpuState.Executing, 0);

    // Inside the main CPU's own skip it fast-forwards instead.
    Interp.CpuExecuting = 0;
    SoundCpuState.Executing = 1;
    SoundCpuState.WaitCounter = 0;
    CpuState.Cycles = 100;
    CpuState.NextEvent = 1024;
    SoundUnitState.Cycles = 0;
    Load({0xE4, 0xF4, 0xF0, 0xFC});
    Steps(2);
    EXPECT_EQ(SoundUnitState.Cycles, 1024);
    EXPECT_EQ(CpuState.Cycles, 1024);
    Interp.CpuExecuting = 1;
}

TEST_F(SoundCpu, BranchCostsAndSleep)
{
    Settings.IdleLoopSkipEnabled = 0;
    Load({0x2F, 0x00, 0xD0, 0x00, 0xEF, 0x00});   // BRA +0; BNE +0 (Z set? no); SLEEP; NOP
    SoundCpuState.Zero = 1;
    SoundUnitState.Cycles = 0;
    Steps(1);
    EXPECT_EQ(SoundUnitState.Cycles, 4 * 14);
    Steps(1);
    EXPECT_EQ(SoundUnitState.Cycles, 4 * 14 + 4 * 14);
    Steps(1);
    EXPECT_EQ(SoundCpuState.Executing, 0);
    EXPECT_EQ(Pc(), 0x0205);
    StepSoundTimersForLine(2);   // a disabled timer does not wake it
    EXPECT_EQ(SoundCpuState.Executing, 0);
    Ram()[0xFC] = 1;
    WriteSoundControlPort(0x04);
    StepSoundTimersForLine(2);
    EXPECT_EQ(SoundCpuState.Executing, 1);
}

TEST_F(SoundCpu, BitAndFlagInstructions)
{
    Ram()[0x20] = 0x00;
    Ram()[0x0345] = 0x0F;
    // SET1 $20.3; TSET1 !$0345 (A=$F0); MOV1 C,$0345.4; NOT1 $0345.0; BBS $20.3,+2
    Load({0x62, 0x20, 0x0E, 0x45, 0x03, 0xAA, 0x45, 0x83, 0xEA, 0x45, 0x03, 0x63, 0x20, 0x02});
    SoundCpuState.A = 0xF0;
    Steps(2);
    EXPECT_EQ(Ram()[0x20], 0x08);
    EXPECT_EQ(Ram()[0x0345], 0xFF);
    EXPECT_EQ(Packed() & SPC_FLAG_ZERO, SPC_FLAG_ZERO);   // A AND old = 0
    Steps(1);
    EXPECT_EQ(SoundCpuState.Carry, 1);
    Steps(1);
    EXPECT_EQ(Ram()[0x0345], 0xFE);
    Steps(1);
    EXPECT_EQ(Pc(), 0x0210);
}

} // namespace
